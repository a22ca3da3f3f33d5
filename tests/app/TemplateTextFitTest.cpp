#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/afx/DialogBuilder.h"
#include "platform/qt/DialogFont.h"
#include "platform/qt/QtText.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/DialogUnits.h"
#include "platform/win32/Resources.h"
#include "platform/win32/WinDefs.h"
#include "res/resource.h"
#include "tests/support/RowName.h"

namespace {

using velorin_test::PrintTo;

std::optional<DialogTemplate> ProgramDialog(WORD id) {
    const auto bytes = FindResourceData(nullptr, RT_DIALOG, MAKEINTRESOURCE(id));
    return bytes ? ParseDialogTemplate(*bytes) : std::nullopt;
}

// The numbers of every dialog template the program carries. The script names its dialogs by
// number, so every ordinal is asked for; the index holds a few dozen entries.
std::vector<WORD> ProgramDialogIds() {
    std::vector<WORD> ids;
    for (unsigned id = 1; id <= 0xFFFF; ++id) {
        if (FindResourceData(nullptr, RT_DIALOG, MAKEINTRESOURCE(id)))
            ids.push_back(static_cast<WORD>(id));
    }
    return ids;
}

enum class TextKind { Static, Button };

// The items that show a text of their own in a rectangle, as the layer makes them: text statics
// and push buttons.
std::optional<TextKind> TextKindOf(const DialogItemTemplate& item) {
    if (item.title.isOrdinal)
        return std::nullopt;
    switch (PredefinedControlKind(item).value_or(ControlKind::Edit)) {
    case ControlKind::StaticText:
        return TextKind::Static;
    case ControlKind::PushButton:
        return TextKind::Button;
    case ControlKind::Edit:
    case ControlKind::StaticIcon:
        break;
    }
    return std::nullopt;
}

struct FitRow {
    std::string name;
    WORD dialog;
    std::size_t item;
    TextKind kind;
    // Of a 96 dots-per-inch desktop.
    int scalePercent;
    // The desktop's UI font.
    int desktopPoints;
};

// "Converts MP3 files" becomes "ConvertsMP3files": test names take letters and digits only.
std::string NamePart(const std::string& text) {
    constexpr std::size_t kLongest = 24;
    std::string part;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) && part.size() < kLongest)
            part += c;
    }
    return part;
}

std::vector<FitRow> FitRows() {
    std::vector<FitRow> rows;
    for (WORD id : ProgramDialogIds()) {
        const std::optional<DialogTemplate> dialog = ProgramDialog(id);
        if (!dialog)
            continue;
        for (std::size_t i = 0; i < dialog->items.size(); ++i) {
            const DialogItemTemplate& item = dialog->items[i];
            const std::optional<TextKind> kind = TextKindOf(item);
            if (!kind)
                continue;
            // The default desktop, scaled to 150 %, and a desktop with a 14-point UI font.
            for (const auto [percent, points] : {std::pair{100, 9}, {150, 9}, {100, 14}}) {
                const std::string name =
                    "Dialog" + std::to_string(id) + "_Item" + std::to_string(i + 1) +
                    (*kind == TextKind::Static ? "_Static_" : "_Button_") +
                    NamePart(item.title.text) + "_At" + std::to_string(percent) + "Percent" +
                    (points != 9 ? "_" + std::to_string(points) + "Points" : "");
                rows.push_back({name, id, i, *kind, percent, points});
            }
        }
    }
    return rows;
}

// The application's font, the desktop's UI font, at a size, for as long as this lives.
class DesktopFontSize {
public:
    explicit DesktopFontSize(int points) : m_saved(QApplication::font()) {
        QFont font = m_saved;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~DesktopFontSize() { QApplication::setFont(m_saved); }
    DesktopFontSize(const DesktopFontSize&) = delete;
    DesktopFontSize& operator=(const DesktopFontSize&) = delete;

private:
    QFont m_saved;
};

// The template's font as a desktop scaled to `percent` sets it: Windows sizes a point font at
// the desktop's logical resolution, and the dialog units follow the font.
QFont ScaledDialogFont(const std::optional<DialogFont>& font, int percent) {
    QFont qfont = QtDialogFont(font);
    if (percent == 100)
        return qfont;
    if (font) {
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        qfont.setPixelSize(MulDiv(font->pointSize, MulDiv(dpi, percent, 100), 72));
    }
    return qfont;
}

// A static's text as the layer shows it: "&x" shows as x, "&&" as "&", unless SS_NOPREFIX.
QString ShownStaticText(const DialogItemTemplate& item) {
    const QString text = ToQString(item.title.text);
    return (item.style & SS_NOPREFIX) ? text : StripMnemonicPrefix(text);
}

// The layer's statics are word-wrapping labels: the text set in lines no wider than the
// rectangle, as QLabel breaks it.
QSize StaticNeeds(const QFont& font, const QString& text, int width) {
    constexpr int kTall = 1 << 20;
    return QFontMetrics{font}
        .boundingRect(QRect{0, 0, width, kTall}, Qt::AlignLeft | Qt::TextWordWrap, text)
        .size();
}

// The caption with what the style puts around it, as QPushButton's size hint adds it up: the
// style's margin, the frame on both sides and the default indicator of the auto-default
// buttons the layer makes. Fusion's 80-pixel least width, which the hint also applies, is a
// look, not room the caption needs. The style's metrics grow with the desktop's scale.
QSize ButtonNeeds(const QFont& font, const QString& caption, int percent) {
    const QStyle* style = QApplication::style();
    const int around = style->pixelMetric(QStyle::PM_ButtonMargin) +
                       2 * (style->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                            style->pixelMetric(QStyle::PM_ButtonDefaultIndicator));
    const int scaled = MulDiv(around, percent, 100);
    return QFontMetrics{font}.size(Qt::TextShowMnemonic, caption) + QSize{scaled, scaled};
}

class TemplateTextFitTest : public testing::TestWithParam<FitRow> {};

TEST_P(TemplateTextFitTest, TextFitsItsRectangle) {
    const FitRow& row = GetParam();
    const std::optional<DialogTemplate> dialog = ProgramDialog(row.dialog);
    ASSERT_TRUE(dialog.has_value());
    ASSERT_LT(row.item, dialog->items.size());
    const DialogItemTemplate& item = dialog->items[row.item];
    const DesktopFontSize desktop(row.desktopPoints);
    const QFont font = ScaledDialogFont(dialog->font, row.scalePercent);
    const DialogBaseUnits base = MeasureDialogBaseUnits(font);
    const QSize has{DialogUnitsToPixelsX(item.cx, base), DialogUnitsToPixelsY(item.cy, base)};
    const QSize needs = row.kind == TextKind::Static
                            ? StaticNeeds(font, ShownStaticText(item), has.width())
                            : ButtonNeeds(font, ToQString(item.title.text), row.scalePercent);
    EXPECT_TRUE(needs.width() <= has.width() && needs.height() <= has.height())
        << '"' << item.title.text << "\" needs " << needs.width() << " x " << needs.height()
        << " pixels and has " << has.width() << " x " << has.height() << " in "
        << QFontInfo{font}.family().toStdString() << ' ' << font.pixelSize() << " px (base units "
        << base.x << " x " << base.y << ")";
}

INSTANTIATE_TEST_SUITE_P(ProgramDialogs, TemplateTextFitTest, testing::ValuesIn(FitRows()),
                         RowName{});

// The table above is only as good as the search for templates behind it.
TEST(ProgramDialogsTest, EveryDialogOfTheProgramIsFound) {
    EXPECT_EQ(ProgramDialogIds(), (std::vector<WORD>{IDD_ABOUTBOX, IDD_MAIN_DIALOG}));
}

// A desktop with a larger UI font gets a proportionally larger dialog font; at Qt's default
// size, the template's own.
TEST(ProgramDialogsTest, DialogFontFollowsTheDesktopsFontSize) {
    const std::optional<DialogTemplate> dialog = ProgramDialog(IDD_MAIN_DIALOG);
    ASSERT_TRUE(dialog.has_value() && dialog->font.has_value());
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    for (const int points : {9, 14, 18}) {
        const DesktopFontSize desktop(points);
        const double expected = dialog->font->pointSize * dpi / 72.0 * points / 9.0;
        EXPECT_NEAR(QtDialogFont(dialog->font).pixelSize(), expected, 0.5) << points << " pt";
    }
}

// At the desktop's own scale, the font is the one the layer gives its dialogs.
TEST(ProgramDialogsTest, UnscaledFontIsTheLayers) {
    const std::optional<DialogTemplate> dialog = ProgramDialog(IDD_MAIN_DIALOG);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(ScaledDialogFont(dialog->font, 100), QtDialogFont(dialog->font));
}

} // namespace
