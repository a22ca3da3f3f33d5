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

// The size Qt gives the UI font where the desktop sets none. Templates are laid out for a
// desktop of that size; a desktop with a larger UI font gets proportionally larger dialogs, as
// its message boxes and file dialogs, which take the font as it is, grow too.
constexpr qreal kPlatformDefaultPoints = 9.0;

// The desktop's UI font, in points, as the application took it.
qreal DesktopPoints() {
    const QFont desktop = QApplication::font();
    if (desktop.pointSizeF() > 0)
        return desktop.pointSizeF();
    return desktop.pixelSize() > 0 ? desktop.pixelSize() * 72.0 / LogicalDpi()
                                   : kPlatformDefaultPoints;
}

} // namespace

QFont QtDialogFont(const std::optional<DialogFont>& font) {
    if (!font)
        return QApplication::font();
    QFont qfont = IsShellFont(font->typeface)
                      ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                      : QFont{ToQString(font->typeface)};
    // A point size of 8 at 96 dots per inch is 11 pixels on a desktop of the default size,
    // rounded to the nearest as Windows rounds it.
    qfont.setPixelSize(
        qRound(font->pointSize * LogicalDpi() * DesktopPoints() / (72 * kPlatformDefaultPoints)));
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
