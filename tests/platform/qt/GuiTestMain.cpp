#include <QApplication>
#include <memory>

#include <gtest/gtest.h>

#include "platform/qt/AfxQtSession.h"

namespace {

// The QApplication and the framework's Qt session exist only while tests run, so listing
// them needs no display. The program name, which message boxes carry as their caption, comes
// from the build: each test program names itself.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        m_session = std::make_unique<AfxQtSession>(m_argv[0]);
    }
    void TearDown() override {
        m_session.reset();
        m_app.reset();
    }

private:
    char m_name[sizeof VELORIN_TEST_PROGRAM_NAME] = VELORIN_TEST_PROGRAM_NAME;
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<AfxQtSession> m_session;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new QtEnvironment);
    return RUN_ALL_TESTS();
}
