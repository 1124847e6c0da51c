#pragma once
// Modal message boxes, as a service so that tests answer them without a
// person. Texts are UTF-8.

#include <string>

namespace bresk {

enum class DialogKind { Information, Warning, Error, Confirmation, Plain };
// YesNoDefaultNo: a question where Return answers No, for what may harm.
// The Convert kinds add a button that has the files the box names made
// ready for the device ("Преобразовать для прибора"), answering Convert.
enum class DialogButtons { Ok, YesNo, YesNoDefaultNo, OkConvert, YesNoConvertDefaultNo };
enum class DialogAnswer { Ok, Yes, No, Closed, Convert };

inline constexpr char kConvertButton[] = "Преобразовать для прибора";

class MessageDialogs {
public:
    virtual ~MessageDialogs() = default;
    virtual DialogAnswer show(const std::string& caption, const std::string& text, DialogKind kind,
                              DialogButtons buttons) = 0;
    // The same box with a check box under its text, unticked at first, for
    // a box the user may turn off; ticked tells whether it was left ticked.
    virtual DialogAnswer showWithCheckBox(const std::string& caption, const std::string& text,
                                          DialogKind kind, DialogButtons buttons,
                                          const std::string& checkBox, bool& ticked) = 0;
};

}  // namespace bresk
