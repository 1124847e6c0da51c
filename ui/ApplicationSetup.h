#pragma once
// The application object as the program sets it up before any box or
// window is shown.

class QApplication;

namespace bresk {

// Names the application "Bresk", its title, and installs Qt's own Russian
// texts for the dialogs Qt draws (the open-file dialog, edit menus).
void SetUpApplication(QApplication& app);

}  // namespace bresk
