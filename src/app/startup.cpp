#include "app/startup.h"

#include "platform/application.h"
#include "ui/UPelarune.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

void ConfigureApplication(QApplication& application, QTranslator& translator) {
    platform::Application& app = platform::Application::instance();
    app.setTitle(QStringLiteral("Pelarune"));
    app.setHelpFile(TForm1::HelpFilePath());

    // Dialog buttons and context menus speak Japanese like the rest of the window.
    if (translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&translator);
    }

    // The window font: the Windows face first, then the stand-in made for it.
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPixelSize(12);
    application.setFont(font);
}

}  // namespace app
