#pragma once
// Modal message boxes, as a service so that tests answer them without a
// person. Texts are UTF-8.

#include <string>

namespace bresk {

enum class DialogKind { Information, Warning, Error, Confirmation, Plain };
enum class DialogButtons { Ok, YesNo };
enum class DialogAnswer { Ok, Yes, No, Closed };

class MessageDialogs {
public:
    virtual ~MessageDialogs() = default;
    virtual DialogAnswer show(const std::string& caption, const std::string& text, DialogKind kind,
                              DialogButtons buttons) = 0;
};

}  // namespace bresk
