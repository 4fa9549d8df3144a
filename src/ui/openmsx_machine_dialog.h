#pragma once
// The Settings menu's choice of openMSX's machine and extensions. The
// machines openMSX can build with the ROMs at hand come first; the rest are
// greyed with the reason (the system ROM that is missing). Only extensions
// that work are offered. The check runs in the background from the moment
// the dialog is made, or answers at once from the cache.
#include "launch/openmsx_machines.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class OpenMsxMachineDialog;
}
class QTreeWidgetItem;

class OpenMsxMachineDialog : public QDialog {
    Q_OBJECT
public:
    // `program`: the openMSX to ask (empty when none is found); `machine`
    // (empty: automatic) and `extensions` are the choice so far.
    OpenMsxMachineDialog(const QString& program, const QString& machine, const QStringList& extensions,
                         QWidget* parent = nullptr);
    ~OpenMsxMachineDialog() override;

    // The choice: the selected machine (empty: automatic), the checked extensions.
    QString machine() const;
    QStringList extensions() const;
    bool checking() const { return check_.running(); }

signals:
    // The check ended, well or not, and the lists show its answer.
    void checkEnded();

private:
    void showProgress(int done, int total);
    void showInventory(const platform::Status& outcome);
    void fillMachines(const launch::OpenMsxInventory* inventory);
    void fillExtensions(const launch::OpenMsxInventory* inventory);
    QTreeWidgetItem* addMachine(const launch::OpenMsxConfig& machine);
    void fitColumns();

    std::unique_ptr<Ui::OpenMsxMachineDialog> ui_;
    launch::OpenMsxMachineCheck check_;
    QString machine_;
    QStringList extensions_;
};

// The reason a machine or extension does not work, short for its row, and
// whole for its tooltip.
struct FailureWords {
    QString brief;
    QString whole;
};
FailureWords OpenMsxFailureWords(const QString& failure);
