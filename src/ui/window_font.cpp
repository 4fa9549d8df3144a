#include "ui/window_font.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace ui {

QFont WindowFont(const QFont& desktop) {
    // By the family's name: resolving an alias (such as "Sans Serif") would
    // load a face only to learn it is not used. An alias takes the Japanese face.
    if (QFontDatabase::writingSystems(desktop.family()).contains(QFontDatabase::Japanese)) return desktop;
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
