#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/afx/Afx.h"
#include "platform/qt/QtWidgetPeer.h"
#include "tests/support/qt/ModalScript.h"

// The widget with the focus. Under a real X server a window has the focus only once the server
// has activated it, some time after it is shown; offscreen it has it at once.
inline QWidget* FocusWidget() {
    const bool focused =
        QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 5000);
    EXPECT_TRUE(focused) << "no widget has the focus";
    return QApplication::focusWidget();
}

// Each test scripts the modals it opens; a script that was not played out, or that met a
// modal it did not expect, fails the test.
class GuiTest : public testing::Test {
protected:
    static constexpr const char* kAppName = "qt-gui-tests";

    void SetUp() override { AfxEnableControlContainer(); }
    void TearDown() override {
        EXPECT_TRUE(script.Finished()) << "steps left in the script";
        EXPECT_EQ(script.Failures(), std::vector<std::string>{});
        EXPECT_EQ(VisibleWindows(), 0) << "a window outlived its modal loop";
    }

    static int VisibleWindows() {
        int visible = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            visible += widget->isVisible() ? 1 : 0;
        return visible;
    }

    template <class Widget> static Widget* WidgetOf(const CWnd* window) {
        return qobject_cast<Widget*>(AfxWidgetOf(window ? window->m_hWnd : nullptr));
    }

    ModalScript script;
};
