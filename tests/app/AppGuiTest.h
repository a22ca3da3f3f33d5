#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Velorin100App.h"
#include "app/Velorin100Dlg.h"
#include "platform/afx/Afx.h"
#include "platform/qt/QtWidgetPeer.h"
#include "res/resource.h"
#include "tests/support/qt/ModalScript.h"

// Runs the program's own start-up with every modal it opens scripted: the first step is the
// main dialog's. A script not played out, or one that met a modal it did not expect, fails the
// test, as does a window left open.
class AppGuiTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_TRUE(script.Finished()) << "steps left in the script";
        EXPECT_EQ(script.Failures(), std::vector<std::string>{});
        EXPECT_EQ(VisibleWindows(), 0) << "a window outlived its modal loop";
    }

    // The program started with the arguments after its name. InitInstance returns FALSE
    // whatever happened, so the process would end after it.
    static void RunApp(std::vector<const char*> arguments = {}) {
        arguments.insert(arguments.begin(), "Velorin-1.00");
        theApp.InitCommandLine(static_cast<int>(arguments.size()), arguments.data());
        EXPECT_FALSE(theApp.InitInstance());
    }

    static int VisibleWindows() {
        int visible = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            visible += widget->isVisible() ? 1 : 0;
        return visible;
    }

    static CVelorin100Dlg& MainDialog(CDialog& d) {
        EXPECT_EQ(AfxGetMainWnd(), &d);
        return static_cast<CVelorin100Dlg&>(d);
    }

    // The bar's value, read back through the control's dispatch interface.
    static float BarValue(CVelorin100Dlg& dlg) {
        float value = -1.0f;
        EXPECT_EQ(dlg.m_progress.InvokeHelper(5, DISPATCH_PROPERTYGET, VT_R4, &value, nullptr),
                  S_OK);
        return value;
    }

    static std::string EditText(CDialog& d) {
        CString text;
        d.GetDlgItem(IDC_EDIT_MP3PATH)->GetWindowText(text);
        return text.GetString();
    }

    // Clicks the push button as the user does.
    static void Click(CDialog& d, int id) {
        QWidget* button = AfxWidgetOf(d.GetDlgItem(id)->m_hWnd);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A message box step that records the box and answers OK.
    ModalScript::MessageBoxStep RecordBox(MessageBoxRecord& record) {
        return [&record](const MessageBoxRecord& box) {
            record = box;
            return BoxButton::Ok;
        };
    }

    ModalScript script;
};
