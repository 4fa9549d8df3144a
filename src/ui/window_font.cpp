#include "ui/window_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>

namespace ui {

QFont WindowFont(const QFont& desktop) {
    // The face actually used: a family the desktop names may be missing.
    if (QFontDatabase::writingSystems(QFontInfo(desktop).family()).contains(QFontDatabase::Japanese)) return desktop;
    // Only the first one installed is asked for: a face that is missing sends
    // every font lookup of the window through the system's slow fallback search.
    const QStringList faces = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                               QStringLiteral("IPAGothic")};
    const QStringList installed = QFontDatabase::families();
    const auto first = std::find_if(faces.begin(), faces.end(), [&](const QString& face) { return installed.contains(face); });
    QFont font = desktop;
    font.setFamilies(first == faces.end() ? faces : QStringList{*first});
    return font;
}

}  // namespace ui
