#pragma once

#include <QString>
#include <string>

// The layer's narrow text is UTF-8; Qt's is UTF-16.
inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// A static's text as shown: "&x" marks x as the mnemonic and shows as x, "&&" shows as "&".
inline QString StripMnemonicPrefix(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}
