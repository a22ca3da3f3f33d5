#pragma once

#include "platform/afx/Afx.h"

// The tests' application object: help goes to the framework, as in an application.
class TestApp : public CWinApp {
public:
    TestApp();

    DECLARE_MESSAGE_MAP()
};

TestApp& TheTestApp();
