#include <gtest/gtest.h>

#include <QMessageBox>

#include "tests/support/QtApplication.h"
#include "ui/QtFileChooser.h"
#include "ui/QtMessageDialogs.h"

using bresk::DialogButtons;
using bresk::DialogKind;

TEST(QtFileChooser, TurnsDeviceStyleFiltersIntoDialogFilters) {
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
