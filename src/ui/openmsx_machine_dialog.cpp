/*
 * Builds the dialog that picks openMSX's machine and extensions. The constructor fills both lists
 * from the choice so far alone, then, given a program, starts the background check. The check's
 * progressed and finished signals drive showProgress and showInventory. When an inventory arrives,
 * showInventory first reads back what the user selected or ticked meanwhile into machine_ and
 * extensions_, then refills both lists, so fillMachines and fillExtensions always rebuild from
 * those two fields. OpenMsxFailureWords turns a check's failure text into a short row reason and a
 * longer tooltip.
 */
#include "ui/openmsx_machine_dialog.h"
#include "ui_openmsx_machine_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QListWidgetItem>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidgetItem>

#include <algorithm>
#include <optional>

namespace {

// Column indices of the machine tree; addMachine gives a tooltip to every column from kName
// through kReason, so kReason must stay last.
enum Column { kName, kModel, kType, kReason };
// fitColumns caps a column at this many average character widths; e.g. at 7 pixels a character a
// column is at most 154 pixels wide.
constexpr int kWidestColumnChars = 22;

constexpr char kAutomatic[] = "自動";
constexpr char kAutomaticMeaning[] = "バージョンとNTSC/PALに合わせたC-BIOSのマシン";
constexpr char kNoOpenMsx[] =
    "openMSXが見つからないため、使えるマシンと拡張を確かめられません。"
    "ディストリビューションのopenMSXをインストールするか、設定メニューの「openMSXの位置を設定」で選んでください。";
// %1 and %2 are the working and total machines, %3 and %4 the working and total extensions, filled
// in that order by showInventory.
constexpr char kFound[] =
    "使えるマシンは%1台（全%2台）、使える拡張は%3個（全%4個）です。"
    "灰色のマシンは、システムROMが見つからないなどの理由で使えません。";
constexpr char kRomMissingBrief[] = "システムROM %1 がありません";
// %1 is the ROM file, %2 its SHA-1 and %3 the user's systemroms folder, as OpenMsxFailureWords
// fills them.
constexpr char kRomMissingWhole[] = "システムROM %1（SHA-1 %2）が見つかりません。%3 に置くと使えるようになります。";
constexpr char kNoHost[] = "試せるマシンがありません";
constexpr char kNotChecked[] = "確かめていません";
constexpr char kUnknown[] = "openMSXにありません";
constexpr char kUnknownWhole[] = "この名前の拡張は、openMSXの拡張の一覧にありません。";
constexpr char kCurrentChoice[] = "（いまの設定）";

// The words a tooltip of a row gets: its name, model and reason.
QString ModelOf(const launch::OpenMsxConfig& config) {
    // Trimmed so a missing half leaves no stray space; both halves empty give an empty string,
    // which fillExtensions takes as no model.
    return QStringList{config.manufacturer, config.code}.join(QLatin1Char(' ')).trimmed();
}

}  // namespace

// Three cases in turn: a failure MissingRomOf recognises names the ROM and where to put it; the
// exact text "no machine works" gets the same words twice; anything else is shown as openMSX gave
// it.
FailureWords OpenMsxFailureWords(const QString& failure) {
    if (const std::optional<launch::MissingRom> rom = launch::MissingRomOf(failure)) {
        // The folder shown uses the platform's own separators, e.g. backslashes on Windows.
        const QString folder = QDir::toNativeSeparators(launch::OpenMsxUserDataFolder() + QStringLiteral("/systemroms"));
        return {QString::fromUtf8(kRomMissingBrief).arg(rom->file),
                QString::fromUtf8(kRomMissingWhole).arg(rom->file, rom->sha1, folder)};
    }
    if (failure == QLatin1String("no machine works")) return {QString::fromUtf8(kNoHost), QString::fromUtf8(kNoHost)};
    // openMSX's own words, without the machine's name it starts with.
    static const QRegularExpression prefix(QStringLiteral(R"(^Error in "[^"]*" machine: )"));
    // The pattern is anchored at the start, so only a leading `Error in "X" machine: ` goes; e.g.
    // `Error in "X" machine: foo` gives brief `foo` and whole `openMSX: foo`, and text without
    // that prefix passes unchanged.
    QString words = failure;
    words.remove(prefix);
    return {words, QStringLiteral("openMSX: ") + words};
}

OpenMsxMachineDialog::OpenMsxMachineDialog(const QString& program, const QString& machine,
                                           const QStringList& extensions, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::OpenMsxMachineDialog>()), machine_(machine), extensions_(extensions) {
    ui_->setupUi(this);
    ui_->buttonBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    ui_->buttonBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(ui_->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui_->machineList->header()->setStretchLastSection(true);
    // Before any answer, both lists show only automatic and the choice so far, so the dialog can
    // be used at once.
    fillMachines(nullptr);
    fillExtensions(nullptr);
    // Connected before start, so an answer given while the check starts still reaches these slots.
    connect(&check_, &launch::OpenMsxMachineCheck::progressed, this, &OpenMsxMachineDialog::showProgress);
    connect(&check_, &launch::OpenMsxMachineCheck::finished, this, &OpenMsxMachineDialog::showInventory);
    // With no program no check is started: the progress bar is hidden and the status says why.
    if (program.isEmpty()) {
        ui_->checkProgress->hide();
        ui_->checkStatus->setText(QString::fromUtf8(kNoOpenMsx));
        return;
    }
    ui_->checkProgress->setRange(0, 0);  // busy until openMSX says how many there are
    check_.start(program);
}

OpenMsxMachineDialog::~OpenMsxMachineDialog() = default;

// A selected row gives the name kept under UserRole in kName, which is empty for the automatic
// row; with nothing selected, the choice given before stands.
QString OpenMsxMachineDialog::machine() const {
    const QList<QTreeWidgetItem*> selected = ui_->machineList->selectedItems();
    return selected.isEmpty() ? machine_ : selected.first()->data(kName, Qt::UserRole).toString();
}

// Names of ticked rows in list order, so a greyed row for a failing or unknown extension is still
// returned until the user unticks it.
QStringList OpenMsxMachineDialog::extensions() const {
    QStringList checked;
    for (int row = 0; row < ui_->extensionList->count(); ++row) {
        const QListWidgetItem* item = ui_->extensionList->item(row);
        if (item->checkState() == Qt::Checked) checked << item->data(Qt::UserRole).toString();
    }
    return checked;
}

// The first call replaces the busy range 0..0 set in the constructor; e.g. 3 done of 12 fills a
// quarter of the bar.
void OpenMsxMachineDialog::showProgress(int done, int total) {
    ui_->checkProgress->setRange(0, total);
    ui_->checkProgress->setValue(done);
}

void OpenMsxMachineDialog::showInventory(const platform::Status& outcome) {
    ui_->checkProgress->hide();
    // A failed check leaves the lists as first filled and shows only the failure's message.
    if (!outcome) {
        ui_->checkStatus->setText(outcome.failure().message);
        emit checkEnded();
        return;
    }
    const launch::OpenMsxInventory& found = check_.inventory();
    // What the user chose meanwhile stays chosen.
    machine_ = machine();
    extensions_ = extensions();
    fillMachines(&found);
    fillExtensions(&found);
    // Counts the configs whose works() is true; e.g. 5 of 12 machines and 2 of 3 extensions fill
    // the status text.
    const auto working = [](const std::vector<launch::OpenMsxConfig>& configs) {
        return std::count_if(configs.begin(), configs.end(), [](const auto& c) { return c.works(); });
    };
    ui_->checkStatus->setText(QString::fromUtf8(kFound)
                                  .arg(working(found.machines))
                                  .arg(found.machines.size())
                                  .arg(working(found.extensions))
                                  .arg(found.extensions.size()));
    emit checkEnded();
}

// The name is also kept under UserRole so that machine() does not rely on the visible text. A row
// that does not work gets the brief reason in its last column and the whole reason as every
// column's tooltip, and is made neither enabled nor selectable.
QTreeWidgetItem* OpenMsxMachineDialog::addMachine(const launch::OpenMsxConfig& machine) {
    auto* item = new QTreeWidgetItem(ui_->machineList, {machine.name, ModelOf(machine), machine.type});
    item->setData(kName, Qt::UserRole, machine.name);
    if (!machine.works()) {
        const FailureWords words = OpenMsxFailureWords(machine.failure);
        item->setText(kReason, words.brief);
        for (int column = kName; column <= kReason; ++column) item->setToolTip(column, words.whole);
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    return item;
}

// Automatic first, then what works, then the rest; without an answer yet,
// only automatic and the machine chosen before.
void OpenMsxMachineDialog::fillMachines(const launch::OpenMsxInventory* inventory) {
    QTreeWidget& list = *ui_->machineList;
    list.clear();
    // One cell across the row: its words would widen the model's column.
    auto* automatic = new QTreeWidgetItem(
        &list, {QStringLiteral("%1（%2）").arg(QString::fromUtf8(kAutomatic), QString::fromUtf8(kAutomaticMeaning))});
    automatic->setFirstColumnSpanned(true);
    automatic->setData(kName, Qt::UserRole, QString());
    // The automatic row is chosen when the earlier choice is empty; listed records whether that
    // choice already has a row, and empty counts as listed.
    QTreeWidgetItem* chosen = machine_.isEmpty() ? automatic : nullptr;
    bool listed = machine_.isEmpty();
    if (inventory) {
        std::vector<launch::OpenMsxConfig> machines = inventory->machines;
        // Working machines go first while openMSX's order is kept within each group; a copy is
        // sorted, so the inventory is left as it is.
        std::stable_partition(machines.begin(), machines.end(), [](const auto& m) { return m.works(); });
        for (const launch::OpenMsxConfig& machine : machines) {
            QTreeWidgetItem* item = addMachine(machine);
            if (machine.name != machine_) continue;
            listed = true;
            // A listed machine that does not work is not made current; nothing is then current,
            // and machine() keeps returning machine_ while nothing is selected.
            if (machine.works()) chosen = item;
        }
    }
    if (!listed) {
        // A choice with no row, e.g. before the check answers or a name openMSX did not report,
        // gets a row built from its name alone and becomes current; its reason reads not checked
        // only while there is no inventory.
        QTreeWidgetItem* item = addMachine({machine_, {}, {}, {}, {}});
        item->setText(kReason, inventory ? QString() : QString::fromUtf8(kNotChecked));
        item->setText(kModel, QString::fromUtf8(kCurrentChoice));
        chosen = item;
    }
    if (chosen) list.setCurrentItem(chosen);
    fitColumns();
}

// Columns as wide as their words, but no wider than a long name: the reason
// keeps room, and the user can still widen any of them.
void OpenMsxMachineDialog::fitColumns() {
    QTreeWidget& list = *ui_->machineList;
    const int widest = list.fontMetrics().averageCharWidth() * kWidestColumnChars;
    for (const int column : {kName, kModel, kType}) {
        // Sized to content first, then capped, so a short column stays narrow and a long one stops
        // at the cap; kReason is left out and takes the stretched last section.
        list.resizeColumnToContents(column);
        list.setColumnWidth(column, std::min(list.columnWidth(column), widest));
    }
}

// Extensions that work, checkable; one chosen before that no longer works
// stays listed, with why, so that it can be taken off.
void OpenMsxMachineDialog::fillExtensions(const launch::OpenMsxInventory* inventory) {
    QListWidget& list = *ui_->extensionList;
    list.clear();
    // Shows `name — model`, or the bare name when the model is empty, and keeps the name under
    // UserRole for extensions(). Auto-tristate is removed so a row only ticks or unticks. A
    // failure appends its brief reason in brackets, gives the whole one as tooltip and paints the
    // text in the disabled colour while the row stays checkable.
    const auto add = [&](const QString& name, const QString& model, const std::optional<FailureWords>& failure) {
        auto* item = new QListWidgetItem(model.isEmpty() ? name : QStringLiteral("%1 — %2").arg(name, model), &list);
        item->setData(Qt::UserRole, name);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        item->setCheckState(extensions_.contains(name) ? Qt::Checked : Qt::Unchecked);
        if (failure) {
            item->setText(item->text() + QStringLiteral("（") + failure->brief + QStringLiteral("）"));
            item->setToolTip(failure->whole);
            item->setForeground(list.palette().brush(QPalette::Disabled, QPalette::Text));
        }
    };
    QStringList listed;
    if (inventory) {
        for (const launch::OpenMsxConfig& extension : inventory->extensions) {
            const bool chosen = extensions_.contains(extension.name);
            // A failing extension appears only when it was chosen before; one that works appears
            // either way.
            if (!extension.works() && !chosen) continue;
            std::optional<FailureWords> failure;
            if (!extension.works()) failure = OpenMsxFailureWords(extension.failure);
            add(extension.name, ModelOf(extension), failure);
            listed << extension.name;
        }
    }
    // Chosen names the inventory did not list still get a row: plain before any inventory, marked
    // as not in openMSX's list once there is one.
    for (const QString& name : extensions_) {
        if (listed.contains(name)) continue;
        std::optional<FailureWords> failure;
        if (inventory) failure = FailureWords{QString::fromUtf8(kUnknown), QString::fromUtf8(kUnknownWhole)};
        add(name, {}, failure);
    }
}
