/*
 * Checks the converter dialog's size, control placement, font and centring against values worked
 * out here from the template font's metrics.
 */
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>

#include "ConverterDialog.h"
#include "GuiTest.h"

namespace {

using DialogGeometryTest = GuiTest;

// The template's "MS Shell Dlg" at 8 points, made here the way Windows makes it: the system's
// sans font, 8 points at the screen's resolution in whole pixels.
DialogBaseUnits ExpectedBaseUnits() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    // Rounds 8 points to whole pixels: at 96 dpi, (768 + 36) / 72 = 11.
    font.setPixelSize((8 * dpi + 36) / 72);
    const QFontMetrics metrics{font};
    const int alphabet =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the 52 letters, rounded to nearest, and the line height.
    return {(alphabet + 26) / 52, metrics.height()};
}

TEST_F(DialogGeometryTest, DialogUnitsComeFromTheTemplateFont) {
    ConverterDialog dialog;
    const DialogBaseUnits base = ExpectedBaseUnits();
    // A zero width would collapse every expected size to zero.
    ASSERT_GT(base.x, 0);
    script.OnDialog([&](CDialog& d) {
        const QWidget* window = AfxWidgetOf(d.m_hWnd);
        // Dialog units are quarters of base.x and eighths of base.y, rounded: with base units 6 by
        // 13, 321 by 74 units give (1926 + 2) / 4 = 482 by (962 + 4) / 8 = 120 pixels.
        EXPECT_EQ(window->size(), QSize((321 * base.x + 2) / 4, (74 * base.y + 4) / 8));
        // A 50 x 14 button at (206, 53).
        const QWidget* about = AfxWidgetOf(d.GetDlgItem(IDC_ABOUT)->m_hWnd);
        EXPECT_EQ(about->geometry(), QRect((206 * base.x + 2) / 4, (53 * base.y + 4) / 8,
                                           (50 * base.x + 2) / 4, (14 * base.y + 4) / 8));
        CRect client;
        d.GetClientRect(&client);
        // The client rectangle matches the window widget's size, with no frame counted.
        EXPECT_EQ(client.Width(), window->width());
        EXPECT_EQ(client.Height(), window->height());
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
}

TEST_F(DialogGeometryTest, ShellFontIsEightPointsInWholePixels) {
    ConverterDialog dialog;
    script.OnDialog([](CDialog& d) {
        const QFont font = AfxWidgetOf(d.m_hWnd)->font();
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        EXPECT_EQ(font.pixelSize(), (8 * dpi + 36) / 72);
        EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        // Controls take the dialog's font.
        EXPECT_EQ(AfxWidgetOf(d.GetDlgItem(IDC_ABOUT)->m_hWnd)->font(), font);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
}

TEST_F(DialogGeometryTest, TopLevelDialogIsCentredOnTheWorkArea) {
    ConverterDialog dialog;
    script.OnDialog([](CDialog& d) {
        const QWidget* window = AfxWidgetOf(d.m_hWnd);
        const QRect work = window->screen()->availableGeometry();
        // One pixel of slack allows for halving an odd difference.
        EXPECT_NEAR(window->frameGeometry().center().x(), work.center().x(), 1);
        EXPECT_NEAR(window->frameGeometry().center().y(), work.center().y(), 1);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
}

} // namespace
