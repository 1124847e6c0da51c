#pragma once
// The open-file dialog of a file-name editor and the save dialog, as a
// service so that tests choose files without a person.

#include <optional>
#include <string>

namespace bresk {

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Full path of the chosen file, or nullopt when the dialog was cancelled.
    // filter is in the form "MP3|*.mp3"; current is the editor's path.
    virtual std::optional<std::string> chooseFile(const std::string& filter,
                                                  const std::string& current) = 0;
    // Full path of the file to write, or nullopt when the save dialog was
    // cancelled; the dialog asks before an existing file is replaced.
    virtual std::optional<std::string> chooseSaveFile(const std::string& filter) = 0;
};

}  // namespace bresk
