// The window as users see it, on each screen of screens.json: one screen a
// scale, as Windows gives each monitor its own (a logical DPI of 96, 120,
// 144 and 192 over its base of 96). The window is filled from the demo
// device and looked at in the fonts the program meets: its own, and the
// wider DejaVu Sans at 9 and 10 points as a stand-in for desktop fonts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeServices.h"
#include "tests/support/QtApplication.h"
#include "tests/support/SimDevice.h"
#include "tests/ui/LayoutProbe.h"
#include "ui/Unit1.h"

namespace {

struct Scale {
    const char* name;
    double factor;
    QSize screen;  // in device pixels
};

const Scale kScales[] = {
    {"1", 1.0, {1366, 768}},
    {"1_25", 1.25, {1920, 1080}},
    {"1_5", 1.5, {1920, 1080}},
    {"2", 2.0, {3840, 2160}},
};

struct FontChoice {
    const char* name;
    const char* family;  // nullptr: the window's own font
    int points;
};

const FontChoice kFonts[] = {
    {"OwnFont", nullptr, 0},
    {"DejaVuSans9", "DejaVu Sans", 9},
    {"DejaVuSans10", "DejaVu Sans", 10},
};

void PrintTo(const Scale& scale, std::ostream* out) {
    *out << "scale " << scale.factor;
}

void PrintTo(const FontChoice& font, std::ostream* out) {
    *out << font.name;
}

// What Windows takes of a screen besides the window's client area, in
// logical pixels: the title bar and borders of a window with a fixed size,
// and the task bar at the bottom of the work area.
const QMargins kWindowsFrame(8, 31, 8, 8);
constexpr int kTaskBar = 48;

QScreen* screenAt(double factor) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), factor)) {
            return screen;
        }
    }
    return nullptr;
}

std::string joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) {
        text += "\n  " + fault;
    }
    return text;
}

class WindowLayout : public ::testing::TestWithParam<std::tuple<Scale, FontChoice>> {
protected:
    WindowLayout() { bresk::test::qtApplication(); }

    // The demo window on the screen of the scale, in the font of the case.
    TForm1& window() {
        if (!form_) {
            const auto& [scale, font] = GetParam();
            QScreen* screen = screenAt(scale.factor);
            EXPECT_NE(screen, nullptr) << "no screen at scale " << scale.factor
                                       << ": run with QT_QPA_PLATFORM=offscreen:configfile="
                                          "tests/ui/screens.json";
            form_ = std::make_unique<TForm1>(fakes_.services(device_.system(), "bresk5"),
                                             fakes_.audioInspector);
            form_->setDeviceRoot(bresk::PathUtf8(device_.root("E")) + "/");
            if (screen != nullptr) {
                // A window belongs to the screen it lies on.
                form_->setScreen(screen);
                form_->move(screen->availableGeometry().topLeft());
            }
            if (font.family != nullptr) {
                // Hinted slightly, as Debian's fontconfig asks, wherever the
                // tests run: Qt's full hinting on Windows makes these texts
                // wider by whole pixels, and a stand-in is only as good as its
                // widths are the same everywhere.
                QFont standIn(font.family, font.points);
                standIn.setHintingPreference(QFont::PreferVerticalHinting);
                form_->setFont(standIn);
            }
            form_->show();
            QApplication::processEvents();
        }
        return *form_;
    }

    std::vector<std::string> faultsOfEveryControl(
        const std::function<std::vector<std::string>(const QWidget*)>& check) {
        std::vector<std::string> faults;
        for (const QWidget* widget : window().findChildren<QWidget*>()) {
            if (widget->isVisible() && !widget->isWindow()) {
                const std::vector<std::string> found = check(widget);
                faults.insert(faults.end(), found.begin(), found.end());
            }
        }
        return faults;
    }

private:
    bresk::test::SimDevice device_;
    bresk::test::FakeServiceSet fakes_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace

TEST_P(WindowLayout, EveryTextIsShownWhole) {
    const std::vector<std::string> faults = faultsOfEveryControl(bresk::test::textFaults);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_P(WindowLayout, NoControlLiesOnAnotherOrRunsPastItsParent) {
    QList<const QWidget*> containers{&window()};
    for (const QWidget* widget : window().findChildren<QWidget*>()) {
        if (widget->isVisible() &&
            (widget->inherits("QGroupBox") || widget->objectName() == "Panel2")) {
            containers.append(widget);
        }
    }
    const std::vector<std::string> faults = bresk::test::placeFaults(containers);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_P(WindowLayout, TheWindowWithItsFrameFitsTheWorkArea) {
    const Scale scale = std::get<0>(GetParam());
    TForm1& form = window();
    ASSERT_NE(form.screen(), nullptr);
    EXPECT_EQ(form.screen()->geometry().size() * scale.factor, scale.screen);
    EXPECT_EQ(form.size(), QSize(960, 582)) << "the logical size never changes";
    const QRect workArea = form.screen()->availableGeometry().adjusted(0, 0, 0, -kTaskBar);
    const QRect framed = form.geometry().marginsAdded(kWindowsFrame);
    EXPECT_TRUE(workArea.contains(framed))
        << "window with frame " << framed.width() << "x" << framed.height() << " at " << framed.x()
        << "," << framed.y() << "; work area " << workArea.width() << "x" << workArea.height()
        << " at " << workArea.x() << "," << workArea.y();
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayout,
                         ::testing::Combine(::testing::ValuesIn(kScales),
                                            ::testing::ValuesIn(kFonts)),
                         [](const ::testing::TestParamInfo<WindowLayout::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });
