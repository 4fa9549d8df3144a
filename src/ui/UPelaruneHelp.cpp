#include "ui/UPelaruneHelp.h"

#include "platform/application.h"
#include "ui/text_fit.h"

#include <QIcon>

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    Q_INIT_RESOURCE(ui);
    setupUi(this);
    // A fixed dialog frame: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(353, 277);
    move(192, 107);
    setWindowIcon(QIcon(QStringLiteral(":/pelarune.xpm")));

    // The title label: the window's face, larger and in aqua (.ui fonts take points only).
    QFont big;
    big.setPixelSize(35);
    Label2->setFont(big);
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0xFF));
    Label2->setPalette(palette);
    ui::FitCaptions(Panel1);

    Button1->onClick = [this] { Button1Click(); };
    Label5->onClick = [this] { Label5Click(); };
}

void TForm2::Button1Click() { close(); }

void TForm2::Label5Click() {
    platform::Application::instance().services().message(
        this, QStringLiteral("Pelarune開発チーム\nホームページ:\nhttps://pelarune.example.org/"));
}
