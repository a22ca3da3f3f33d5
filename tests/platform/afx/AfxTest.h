#pragma once

#include <gtest/gtest.h>

#include "FakeWindowSystem.h"
#include "TestApp.h"
#include "platform/afx/WindowTable.h"

// Runs each test against a fresh fake window system, with the control container enabled and
// the application named "afx-tests" with no help file beside it.
class AfxTest : public testing::Test {
protected:
    static constexpr const char* kAppName = "afx-tests";

    void SetUp() override {
        AfxSetWindowSystem(&system);
        AfxEnableControlContainer();
        TheTestApp().InitNames("/nonexistent/afx-tests", "/nonexistent/afx-tests");
        TheTestApp().m_pMainWnd = nullptr;
    }
    void TearDown() override {
        TheTestApp().m_pMainWnd = nullptr;
        AfxSetWindowSystem(nullptr);
    }

    template <class Peer> static Peer& PeerOf(const CWnd* window) {
        Peer* peer = WindowTable::FindPeer<Peer>(window ? window->m_hWnd : nullptr);
        EXPECT_NE(peer, nullptr);
        return *peer;
    }

    FakeWindowSystem system;
};
