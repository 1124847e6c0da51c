/*
 * Exercises the Qt side of the dialogs: filter conversion, the item list, message boxes and the
 * setup of the application object. Except for the filter conversion, each test first calls
 * qtApplication, because widgets need an application object. Boxes are checked in two ways:
 * makeBox returns one that is inspected without being shown, while show and showWithCheckBox block
 * until answered, so a zero timer queued beforehand works the box from inside its modal loop.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/support/QtApplication.h"
#include "tests/ui/RealKeys.h"
#include "ui/ApplicationSetup.h"
#include "ui/QtFileChooser.h"
#include "ui/QtItemChooser.h"
#include "ui/QtMessageDialogs.h"

using bresk::DialogButtons;
using bresk::DialogKind;

TEST(QtFileChooser, TurnsDeviceStyleFiltersIntoDialogFilters) {
    // The input alternates label and patterns between bars. "Звук|*.mp3;*.wav|Все|*.*" gives two
    // pairs: semicolons inside a pattern list become spaces, and the pairs are joined by ";;". A
    // label with no patterns after it matches every file, shown as "(*)".
    const std::pair<const char*, const char*> filters[] = {
        {"MP3|*.mp3", "MP3 (*.mp3)"},
        {"BIN|*.bin", "BIN (*.bin)"},
        {"Звук|*.mp3;*.wav|Все|*.*", "Звук (*.mp3 *.wav);;Все (*.*)"},
        {"Любой", "Любой (*)"},
    };
    for (const auto& [filter, expected] : filters) {
        EXPECT_EQ(bresk::QtFileChooser::qtFilter(filter).toStdString(), expected) << filter;
    }
}

// The list of backups by keyboard: arrows move, Enter chooses, Escape
// cancels.
TEST(QtItemChooser, ChoosesByKeyboard) {
    bresk::test::qtApplication();
    const std::vector<std::string> items{"первая", "вторая", "третья"};
    const bresk::test::RealKey down{"Down", Qt::Key_Down, Qt::NoModifier, ""};
    const bresk::test::RealKey enter{"Enter", Qt::Key_Return, Qt::NoModifier, "\r"};
    const bresk::test::RealKey escape{"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"};
    // Rows count from 0. Enter alone must give 0, so the first row is current from the start; two
    // Downs lead from 0 to 2. The last case moves to row 1 before Escape, which shows that a
    // cancelled list yields no choice even though a row is current.
    const struct {
        std::vector<bresk::test::RealKey> keys;
        std::optional<std::size_t> chosen;
    } cases[] = {
        {{enter}, 0},
        {{down, down, enter}, 2},
        {{down, escape}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case gets its own dialog, so neither the current row nor the result of the previous
        // one carries over.
        auto dialog = bresk::QtItemChooser::makeDialog("Выбор", "Копии:", items, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Выбор");
        // show returns at once, unlike exec, and the keys are then delivered synchronously, so the
        // dialog's state can be checked right after the last key.
        dialog->show();
        auto* list = dialog->findChild<QListWidget*>("items");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        for (const bresk::test::RealKey& key : c.keys) {
            bresk::test::pressRealKey(list, key);
        }
        EXPECT_FALSE(dialog->isVisible()) << "the keys closed the list";
        EXPECT_EQ(bresk::QtItemChooser::chosen(*dialog), c.chosen);
    }
}

TEST(QtMessageDialogs, BuildsTheBoxOfEachKind) {
    bresk::test::qtApplication();
    const std::pair<DialogKind, QMessageBox::Icon> kinds[] = {
        {DialogKind::Information, QMessageBox::Information},
        {DialogKind::Warning, QMessageBox::Warning},
        {DialogKind::Error, QMessageBox::Critical},
        {DialogKind::Confirmation, QMessageBox::Question},
        {DialogKind::Plain, QMessageBox::NoIcon},
    };
    for (const auto& [kind, icon] : kinds) {
        // The line break arrives as "\r\n" and must come out as "\n". The "<2>" would be taken for
        // markup in rich text, hence the check for the plain text format below.
        auto box = bresk::QtMessageDialogs::makeBox(" ", "Строка 1\r\nСтрока <2>", kind,
                                                    DialogButtons::Ok, nullptr);
        EXPECT_EQ(box->icon(), icon);
        EXPECT_EQ(box->windowTitle(), " ");
        EXPECT_EQ(box->text(), "Строка 1\nСтрока <2>");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    }
    auto question = bresk::QtMessageDialogs::makeBox(
        "Бреск 5", "Удалить?", DialogKind::Confirmation, DialogButtons::YesNo, nullptr);
    EXPECT_EQ(question->standardButtons(), QMessageBox::Yes | QMessageBox::No);
}

TEST(QtMessageDialogs, ButtonsReadInRussian) {
    bresk::test::qtApplication();
    struct Button {
        QMessageBox::StandardButton which;
        const char* text;
    };
    struct Case {
        DialogButtons buttons;
        std::vector<Button> shown;
        QMessageBox::StandardButton byDefault;
    };
    const Case cases[] = {
        {DialogButtons::Ok, {{QMessageBox::Ok, "OK"}}, QMessageBox::Ok},
        {DialogButtons::YesNo,
         {{QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}},
         QMessageBox::Yes},
        {DialogButtons::YesNoDefaultNo,
         {{QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}},
         QMessageBox::No},
    };
    for (const Case& c : cases) {
        auto box = bresk::QtMessageDialogs::makeBox(" ", "Текст", DialogKind::Information,
                                                    c.buttons, nullptr);
        // The exact count rules out additional buttons, which the lookups by StandardButton below
        // would not notice.
        ASSERT_EQ(box->buttons().size(), static_cast<qsizetype>(c.shown.size()));
        for (const Button& button : c.shown) {
            ASSERT_NE(box->button(button.which), nullptr) << button.text;
            EXPECT_EQ(box->button(button.which)->text().toStdString(), button.text);
        }
        ASSERT_NE(box->defaultButton(), nullptr);
        // defaultButton returns the widget; standardButton maps it back to its enum value. The two
        // Yes/No cases show the same buttons and differ only here.
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.byDefault);
    }
}

// The boxes that offer the conversion: its button beside the others, the
// default kept, and its click answered as Convert.
TEST(QtMessageDialogs, TheConvertButtonStandsBesideTheOthersAndAnswersConvert) {
    bresk::test::qtApplication();
    const struct {
        DialogButtons buttons;
        QMessageBox::StandardButtons standard;
        QMessageBox::StandardButton byDefault;
    } cases[] = {
        {DialogButtons::OkConvert, QMessageBox::Ok, QMessageBox::Ok},
        {DialogButtons::YesNoConvertDefaultNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
    };
    for (const auto& c : cases) {
        auto box =
            bresk::QtMessageDialogs::makeBox(" ", "Текст", DialogKind::Warning, c.buttons, nullptr);
        // QMessageBox reports only its standard buttons here, so the conversion button must not
        // alter this set; it is looked up by object name instead.
        EXPECT_EQ(box->standardButtons(), c.standard);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.byDefault);
        auto* convert =
            box->findChild<QAbstractButton*>(bresk::QtMessageDialogs::kConvertButtonName);
        ASSERT_NE(convert, nullptr);
        EXPECT_EQ(convert->text().toStdString(), "Преобразовать для прибора");

        // Queued before show, because show does not return until the box is answered. The timer
        // fires once the box's own event loop runs, finds the box as the active modal widget and
        // clicks, which ends that loop.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            shown->findChild<QAbstractButton*>(bresk::QtMessageDialogs::kConvertButtonName)
                ->click();
        });
        bresk::QtMessageDialogs dialogs;
        EXPECT_EQ(dialogs.show("Бреск 5", "Текст", DialogKind::Warning, c.buttons),
                  bresk::DialogAnswer::Convert);
    }
}

// The box a user may turn off: its check box, and whether it was ticked.
TEST(QtMessageDialogs, ABoxWithACheckBoxTellsWhetherItWasTicked) {
    bresk::test::qtApplication();
    for (const bool tick : {false, true}) {
        // Filled in by the timer while the box is open and compared after the call has returned.
        QString shownCheckBox;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->checkBox(), nullptr);
            shownCheckBox = box->checkBox()->text();
            EXPECT_FALSE(box->checkBox()->isChecked()) << "unticked at first";
            // The tick has to come before the click, since the click closes the box.
            box->checkBox()->setChecked(tick);
            box->button(QMessageBox::Ok)->click();
        });
        // Starts as the opposite of the expected result, so the comparison passes only if the call
        // writes it. With tick false it goes in as true, and the box must still open unticked: the
        // incoming value is not the initial state.
        bool ticked = !tick;
        bresk::QtMessageDialogs dialogs;
        EXPECT_EQ(dialogs.showWithCheckBox("Бреск 5", "Заметка", DialogKind::Information,
                                           DialogButtons::Ok, "Больше не показывать", ticked),
                  bresk::DialogAnswer::Ok);
        EXPECT_EQ(ticked, tick);
        EXPECT_EQ(shownCheckBox.toStdString(), "Больше не показывать");
    }
}

TEST(ApplicationSetup, NamesTheApplicationAndAddsNothingToCaptions) {
    QApplication& app = bresk::test::qtApplication();
    bresk::SetUpApplication(app);
    EXPECT_EQ(QApplication::applicationName().toStdString(), "Bresk");
    // Only without a display name of its own does the display name follow the
    // application name; with one, Qt on Linux appends " — " and that name to
    // every window caption, so that the caption " " reads "  — Bresk".
    QApplication::setApplicationName("probe");
    EXPECT_EQ(QApplication::applicationDisplayName().toStdString(), "probe");
}

TEST(ApplicationSetup, QtsOwnDialogsSpeakRussian) {
    QApplication& app = bresk::test::qtApplication();
    bresk::SetUpApplication(app);
    struct Text {
        const char* context;
        const char* english;
        const char* russian;
    };
    const Text texts[] = {
        {"QPlatformTheme", "Cancel", "Отмена"},
        {"QFileDialog", "Look in:", "Перейти к:"},
        {"QFileDialog", "Files of type:", "Типы файлов:"},
    };
    for (const Text& text : texts) {
        // Qt looks a translation up by context and exact English source, colon included, and
        // returns the English text when it finds none. A translation that is not installed
        // therefore shows up as a mismatch.
        EXPECT_EQ(QCoreApplication::translate(text.context, text.english).toStdString(),
                  text.russian)
            << text.context << " " << text.english;
    }
}
