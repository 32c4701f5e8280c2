#pragma once

// A chart's layout in the tests: every text stands whole inside the chart's area, off the plot and
// off every other text.

#include <cstddef>
#include <vector>

#include <QFont>
#include <QRectF>
#include <gtest/gtest.h>

inline void expectTextsApart(
    const std::vector<QRectF> &texts, const QRectF &plot, const QRectF &area)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(area.contains(texts[i])) << i;
        EXPECT_FALSE(texts[i].intersects(plot)) << i;
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " and " << j;
    }
}

// The font the layouts are checked in: the program's face at 10 pixels.
inline QFont chartTestFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    return font;
}
