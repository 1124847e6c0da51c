#pragma once
// The open-file dialog of the file-name editors and the save dialog, shown
// with QFileDialog.

#include <QString>

#include "device/FileChooser.h"

namespace bresk {

class QtFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseFile(const std::string& filter,
                                          const std::string& current) override;
    std::optional<std::string> chooseSaveFile(const std::string& filter) override;

    // "MP3|*.mp3|All|*.mp3;*.wav" in the dialog's form "MP3 (*.mp3);;All (*.mp3 *.wav)".
    static QString qtFilter(const std::string& filter);
};

}  // namespace bresk
