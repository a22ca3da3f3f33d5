#include "platform/qt/DialogFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QScreen>

#include "platform/qt/QtText.h"

namespace {

bool IsShellFont(const std::string& typeface) {
    return typeface == "MS Shell Dlg" || typeface == "MS Shell Dlg 2";
}

int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

QFont QtDialogFont(const std::optional<DialogFont>& font) {
    if (!font)
        return QApplication::font();
    QFont qfont = IsShellFont(font->typeface)
                      ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                      : QFont{ToQString(font->typeface)};
    // A point size of 8 at 96 dots per inch is 11 pixels, rounded as Windows rounds it.
    qfont.setPixelSize(MulDiv(font->pointSize, LogicalDpi(), 72));
    if (font->weight != 0)
        qfont.setWeight(static_cast<QFont::Weight>(font->weight));
    qfont.setItalic(font->italic != 0);
    return qfont;
}

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics{font};
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnitsFromFont(alphabetWidth, metrics.height());
}
