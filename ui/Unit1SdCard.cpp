// Where the scheduled files live: the device's internal memory or the root
// of an SD card disk chosen from the removable disks of the PC.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include "ui/Logging.h"
#include "ui/RadioGroup.h"
#include "ui/SheduleGrid.h"
#include "ui/Unit1.h"

namespace {
constexpr int kInternalMemory = 0;
constexpr int kSdCard = 1;
}  // namespace

void TForm1::connectSdCard() {
    connect(rgSheduleMsg, &RadioGroup::selectionChanged, this,
            [this] { RunHandler([this] { rgSheduleMsgSelectionChanged(); }); });
    onClick(bUpdateDisk, &TForm1::bUpdateDiskClick);
    connect(cbDisk, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler([this] { cbDiskChange(); }); });
}

void TForm1::rgSheduleMsgSelectionChanged() {
    const int item = rgSheduleMsg->itemIndex();
    if (item == kInternalMemory) {
        GBSD->setEnabled(false);
        lblDisk->hide();
        storage_.setChoice(bresk::StorageChoice::Internal);
    } else {
        GBSD->setEnabled(true);
        storage_.setChoice(item == kSdCard ? bresk::StorageChoice::SdCard
                                           : bresk::StorageChoice::None);
        bUpdateDiskClick();
        lblDisk->show();
        cbDiskChange();
    }
    qCDebug(lcBresk).noquote() << "rgSheduleMsgSelectionChanged   " +
                                      QString::fromStdString(storage_.folder());
    RepaintFileColumn();
}

void TForm1::bUpdateDiskClick() {
    diskList_ = bresk::RefreshDiskList(diskList_, services_.system, deviceRoot_);
    {
        const QSignalBlocker quiet(cbDisk);  // applied once, below
        cbDisk->clear();
        for (const bresk::DiskChoice& entry : diskList_.entries) {
            cbDisk->addItem(QString::fromStdString(entry.text));
        }
        cbDisk->setCurrentIndex(diskList_.selected);
    }
    cbDiskChange();
}

void TForm1::cbDiskChange() {
    diskList_.selected = cbDisk->currentIndex();
    // The entry keeps its root: a mount point may hold spaces, so it is not
    // cut from the entry's text. The folder follows it only while the SD
    // card is chosen.
    storage_.setSelectedDisk(diskList_.selectedRoot());
    RepaintFileColumn();
}

void TForm1::RepaintFileColumn() {
    // Repainting the window alone would not do: Qt repaints no opaque child,
    // and the grid's cells are one.
    gridShedule->viewport()->update();
}
