/*
 * Shortening is checked at two levels: ElideText alone, with widths measured from the font, and
 * the status label of a real window whose device lies under a long path. Deriving the widths from
 * the same metrics that ElideText gets puts each case exactly at its limit, whatever the font's
 * glyphs measure. The window test compares the label's shown text with its full text, then asks
 * for the hint by sending the event itself.
 */
#include <QHelpEvent>
#include <QToolTip>

#include "tests/ui/FormFixture.h"
#include "ui/ElidedText.h"
#include "ui/StatusLabel.h"

using bresk::test::FormFixture;

namespace {

const QString kEllipsis(QChar(0x2026));

}  // namespace

TEST(ElideText, APathLosesItsMiddleBeforeTheTextAroundIt) {
    // Fonts and their metrics need the application object, so it has to exist before the first
    // QFont.
    bresk::test::qtApplication();
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    // Slight hinting, as Debian's fontconfig asks: with full hinting (Qt's
    // default on Windows) every advance is whole pixels, and Qt's eliding
    // then wants more than the exact width of the ellipsis and the free space.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    const QFontMetrics metrics(font);
    const QString path = "/media/user/0123-4567/very/long/mount/point/of/the/device/";
    const QString before = "Диск:  ";
    const QString after = "  доступно:  123 из 4567 Kb";
    const QString line = before + path + after;
    struct Case {
        const char* what;
        int width;
        QString part;
        bool shortened;
        bool keepsAround;
    };
    // The first width is exactly the whole line, so nothing may change. The second leaves 120
    // pixels for the path beside its surroundings, enough for its beginning. The third has room
    // for the free space alone, less than the text around the path, so that text is cut too.
    const Case cases[] = {
        {"it fits: whole", metrics.horizontalAdvance(line), path, false, true},
        {"the path loses its middle", metrics.horizontalAdvance(before + after) + 120, path, true,
         true},
        {"without room for the path it is an ellipsis and the rest is cut",
         metrics.horizontalAdvance(after), path, true, false},
        {"no part marked: the whole line is cut", metrics.horizontalAdvance(line) - 40, "", true,
         false},
    };
    // The width has no pixel to spare: the path shrinks to the ellipsis, and ElideLeft then drops
    // the label in front of it instead of the free space.
    const QString diskOnly =
        ElideText(line, path, Qt::ElideLeft, metrics, metrics.horizontalAdvance(kEllipsis + after));
    EXPECT_EQ(diskOnly, kEllipsis + after) << "the free space stays in sight";
    for (const Case& c : cases) {
        const QString shown = ElideText(line, c.part, Qt::ElideRight, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.what;
        EXPECT_EQ(shown != line, c.shortened) << c.what;
        EXPECT_EQ(shown.contains(kEllipsis), c.shortened) << c.what;
        // Asking for "/media" right after the label makes sure that the path kept its beginning
        // and did not become a bare ellipsis.
        EXPECT_EQ(shown.startsWith(before + "/media") && shown.endsWith(after), c.keepsAround)
            << c.what << ": " << shown.toStdString();
    }
}

using StatusRow = FormFixture;

// On Linux a device is mounted under a long path; the free space stays in
// sight and the hint shows the whole line.
TEST_F(StatusRow, ALongDiskPathLosesItsMiddleAndTheHintShowsItWhole) {
    const std::filesystem::path deep =
        device.path() / "media" / "a-rather-long-user-name" / "BRESK5-DEVICE-0123456789";
    std::filesystem::create_directories(deep);
    writeFile(deep / "BRS_CNFG" / "CNFG.TXT");
    const QString root = QString::fromStdString(bresk::PathUtf8(deep)) +
                         QChar(static_cast<char>(std::filesystem::path::preferred_separator));
    form().setDeviceRoot(root.toStdString());
    form().show();
    // The label gets its width from the layout once the window is shown, so its shown text is read
    // only after the events have run.
    QApplication::processEvents();
    auto* disk = control<StatusLabel>("StatusBar0");
    const QString shown = disk->shownText();
    ASSERT_TRUE(disk->text().startsWith("Диск:  " + root)) << disk->text().toStdString();
    EXPECT_NE(shown, disk->text());
    // Just four characters of the path are required, as how many more fit depends on the label's
    // width.
    EXPECT_TRUE(shown.startsWith("Диск:  " + root.left(4))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(kEllipsis)) << shown.toStdString();
    // The free space varies with the disk the test runs on, so the expected ending is cut from the
    // full text.
    const QString freeSpace = disk->text().mid(disk->text().indexOf("  доступно:  "));
    EXPECT_TRUE(shown.endsWith(freeSpace)) << shown.toStdString();
    EXPECT_LE(disk->fontMetrics().horizontalAdvance(shown), disk->contentsRect().width());

    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), disk->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(disk, &hover);
    EXPECT_EQ(QToolTip::text(), disk->text());
    // The hint is shared by the whole application and would otherwise stay up into the next test.
    QToolTip::hideText();
}
