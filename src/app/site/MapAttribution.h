#pragma once
// The attribution under the map of the site page and of the fault page: one text, one address.
#include <QString>

inline QString MapAttributionText()
{
    return QStringLiteral("この地図は国土地理院発行の地理院タイル『標準地図』を使用しています。\n"
                          "地理院タイトル利用規約\u3000https://www.gsi.go.jp/kikakuchousei/kikakuchousei40182.html");
}
