/*
 * Tests that a dialog hosts its template's progress control, that the control's wrapper drives it
 * through its dispatch interface, and that CreateControl hosts one at run time. Each test checks
 * inside a script step while the dialog is modal, ends the dialog there, then checks that the
 * wrapper was detached.
 */
#include <QStyle>

#include "ConverterDialog.h"
#include "GuiTest.h"
#include "platform/comctl/ProgressBarWidget.h"

namespace {

using ContainerTest = GuiTest;

// Null when the handle has no widget or its widget is not a progress bar.
ProgressBarWidget* ProgressWidget(const CWnd& control) {
    return dynamic_cast<ProgressBarWidget*>(AfxWidgetOf(control.m_hWnd));
}

TEST_F(ContainerTest, TemplateControlIsHostedAndDrivenThroughItsDispatch) {
    ConverterDialog dialog;
    script.OnDialog([&](CDialog& d) {
        // The first exchange attached the wrapper to the control.
        ASSERT_NE(dialog.m_progress.m_hWnd, nullptr);
        EXPECT_EQ(d.GetDlgItem(IDC_PROGRESS), &dialog.m_progress);
        ProgressBarWidget* bar = ProgressWidget(dialog.m_progress);
        ASSERT_NE(bar, nullptr);

        LONG handle = 0;
        EXPECT_EQ(dialog.m_progress.InvokeHelper(DISPID_HWND, DISPATCH_PROPERTYGET, VT_I4, &handle,
                                                 nullptr),
                  S_OK);
        // Goes through DWORD first so the handle is zero-extended: a LONG of -2147483648 becomes
        // 0x80000000 instead of the sign-extended 0xFFFFFFFF80000000.
        const HWND hwnd = reinterpret_cast<HWND>(static_cast<quintptr>(static_cast<DWORD>(handle)));
        EXPECT_EQ(hwnd, dialog.m_progress.m_hWnd);

        // Empty theme names give the classic look, which the widget shows with Qt's windows style.
        EXPECT_EQ(SetWindowTheme(hwnd, L"", L""), S_OK);
        EXPECT_EQ(bar->style()->name(), "windows");

        static const BYTE i4[] = VTS_I4;
        static const BYTE r4[] = VTS_R4;
        EXPECT_EQ(
            dialog.m_progress.InvokeHelper(7, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, i4, LONG{1}),
            S_OK);
        // Property 5 is the value, as the read-back below confirms.
        EXPECT_EQ(
            dialog.m_progress.InvokeHelper(5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, r4, 50.0f),
            S_OK);
        // The init data gave the range 0 to 100: half the bar.
        EXPECT_EQ(bar->FilledWidth(), bar->width() / 2);
        float value = 0.0f;
        EXPECT_EQ(dialog.m_progress.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_R4, &value, nullptr),
                  S_OK);
        EXPECT_EQ(value, 50.0f);
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // Closing the dialog detaches the wrapper from the control.
    EXPECT_EQ(dialog.m_progress.m_hWnd, nullptr);
}

TEST_F(ContainerTest, ControlTakesItsTemplateRectangle) {
    ConverterDialog dialog;
    script.OnDialog([&](CDialog& d) {
        const QWidget* bar = ProgressWidget(dialog.m_progress);
        const QWidget* about = AfxWidgetOf(d.GetDlgItem(IDC_ABOUT)->m_hWnd);
        // Both stand on template row 53 and are 14 units high.
        EXPECT_EQ(bar->y(), about->y());
        EXPECT_EQ(bar->height(), about->height());
        EXPECT_GT(bar->width(), about->width());
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
}

TEST_F(ContainerTest, CreateControlHostsAControlInARunningDialog) {
    ConverterDialog dialog;
    CWnd made;
    script.OnDialog([&](CDialog& d) {
        ASSERT_TRUE(made.CreateControl("{35053a22-8589-11d1-b16a-00c0f0283628}", nullptr,
                                       WS_CHILD | WS_VISIBLE, RECT{10, 5, 110, 25}, &d, 2000));
        const QWidget* widget = AfxWidgetOf(made.m_hWnd);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        // The RECT's corners become position 10,5 and size 110 - 10 = 100 by 25 - 5 = 20.
        EXPECT_EQ(widget->geometry(), QRect(10, 5, 100, 20));
        // The id passed to CreateControl makes the wrapper reachable through GetDlgItem.
        EXPECT_EQ(d.GetDlgItem(2000), &made);
        CWnd unknown;
        EXPECT_FALSE(unknown.CreateControl("{00000000-0000-0000-0000-000000000000}", nullptr,
                                           WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &d, 2001));
        d.EndDialog(IDOK);
    });
    dialog.DoModal();
    // A control created at run time is also detached when its parent dialog ends.
    EXPECT_EQ(made.m_hWnd, nullptr);
}

} // namespace
