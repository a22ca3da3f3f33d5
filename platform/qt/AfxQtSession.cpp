#include "platform/qt/AfxQtSession.h"

#include <QCoreApplication>

#include "platform/afx/CWinApp.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWindowSystem.h"

AfxQtSession::AfxQtSession(const char* argv0) : m_system{std::make_unique<QtWindowSystem>()} {
    AfxSetWindowSystem(m_system.get());
    if (CWinApp* app = AfxGetApp()) {
        app->InitNames(argv0, ToUtf8(QCoreApplication::applicationFilePath()).c_str());
        QCoreApplication::setApplicationName(QString::fromUtf8(app->m_pszAppName));
    }
}

AfxQtSession::~AfxQtSession() {
    AfxSetWindowSystem(nullptr);
}
