/*
 * Checks the paint path of a minimised dialog. IconicDialog, a CDialog on IDD_BOX, handles
 * WM_PAINT while iconic by erasing the icon background and drawing its main icon centred in the
 * client area through a CPaintDC. It records where it drew and how many times. Other tests check
 * that a CPaintDC made outside painting has no device context and draws nothing. They also check
 * that WM_SETICON gives the Qt window an icon with every image in the icon group.
 */
#include <QImage>
#include <QPixmap>

#include "GuiTest.h"
#include "QtTestResource.h"
#include "platform/qt/IconTable.h"

namespace {

// Draws its icon centred while minimised, as a dialog of the framework's era does.
class IconicDialog : public CDialog {
public:
    IconicDialog() : CDialog{IDD_BOX} {}

    HICON m_hIcon{AfxGetApp()->LoadIcon(IDR_MAINFRAME)};
    int painted{0};

protected:
    afx_msg void OnPaint() {
        if (!IsIconic()) {
            CDialog::OnPaint();
            return;
        }
        CPaintDC dc{this};
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        // Centred, rounding up: a 40-pixel client and a 32-pixel icon give (40 - 32 + 1) / 2 = 4.
        x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        ++painted;
    }

public:
    int x{0};
    int y{0};

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IconicDialog, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

using PaintTest = GuiTest;

TEST_F(PaintTest, MinimisedDialogDrawsItsIconThroughThePaintContext) {
    IconicDialog dialog;
    ASSERT_NE(dialog.m_hIcon, nullptr);
    QImage drawn;
    script.OnDialog([&](CDialog& d) {
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(d.IsIconic());
        // The window itself: a minimised window shows no controls.
        QDialog* window = WidgetOf<QDialog>(&d);
        drawn = QImage{window->size(), QImage::Format_ARGB32};
        // Rendering runs a paint of the minimised dialog, the single paint that painted counts
        // below.
        window->render(&drawn, QPoint{}, QRegion{}, QWidget::DrawWindowBackground);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(dialog.painted, 1);
    const int size = GetSystemMetrics(SM_CXICON);
    const QImage icon = IconTable::Get(dialog.m_hIcon).pixmap(size, size).toImage();
    // Every pixel of the icon, where it was drawn, over the erased background.
    for (int iy = 0; iy < size; ++iy) {
        for (int ix = 0; ix < size; ++ix) {
            // Pixels that are not fully opaque blend with the erased background, so only opaque
            // ones are compared exactly.
            if (qAlpha(icon.pixel(ix, iy)) != 255)
                continue;
            ASSERT_EQ(drawn.pixel(dialog.x + ix, dialog.y + iy), icon.pixel(ix, iy))
                << ix << "," << iy;
        }
    }
}

TEST_F(PaintTest, PaintContextOutsidePaintingDrawsNothing) {
    IconicDialog dialog;
    // Starts non-null, so the final check shows the paint context really reported no handle.
    HDC outside = reinterpret_cast<HDC>(1);
    script.OnDialog([&](CDialog& d) {
        CPaintDC dc{&d};
        outside = dc.GetSafeHdc();
        EXPECT_FALSE(dc.DrawIcon(0, 0, dialog.m_hIcon));
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(outside, nullptr);
}

TEST_F(PaintTest, WindowIconIsTheIconGroupWithEveryImage) {
    IconicDialog dialog;
    QIcon shown;
    script.OnDialog([&](CDialog& d) {
        d.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(dialog.m_hIcon));
        d.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(dialog.m_hIcon));
        shown = WidgetOf<QDialog>(&d)->windowIcon();
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // The test icon holds 16, 32 and 48 pixel images.
    QList<QSize> sizes = shown.availableSizes();
    // availableSizes promises no order, so the sizes are sorted by width before they are compared.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
}

} // namespace
