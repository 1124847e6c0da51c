#pragma once
// Message boxes of the program shown with QMessageBox.

#include <memory>

#include "device/MessageDialogs.h"

class QMessageBox;
class QWidget;

namespace bresk {

class QtMessageDialogs : public MessageDialogs {
public:
    // Runs the box modally over the active window.
    DialogAnswer show(const std::string& caption, const std::string& text, DialogKind kind,
                      DialogButtons buttons) override;
    DialogAnswer showWithCheckBox(const std::string& caption, const std::string& text,
                                  DialogKind kind, DialogButtons buttons,
                                  const std::string& checkBox, bool& ticked) override;

    // The box show() runs, built but not shown.
    static std::unique_ptr<QMessageBox> makeBox(const std::string& caption, const std::string& text,
                                                DialogKind kind, DialogButtons buttons,
                                                QWidget* parent);
    // Runs the box modally; the button clicked as an answer.
    static DialogAnswer run(QMessageBox& box);

    // The object name of the box's convert button.
    static constexpr char kConvertButtonName[] = "ConvertButton";
};

}  // namespace bresk
