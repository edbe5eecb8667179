// The peer of the grid benchmark: a QTableView over a QAbstractTableModel of
// the same data, rendered off-screen with the same font file and a fixed row
// height. Built only when Qt 6 Widgets is installed.
#pragma once
#include <functional>
#include <string>

namespace gridbench {

// Cell text by 0-based row and column.
using CellText = std::function<std::string(int row, int column)>;

bool QtPeerStart(int rows, int columns, int width, int height, int rowHeight, int columnWidth,
                 const std::string& fontFile, CellText text);
void QtFullRepaint();
void QtScroll(int rows);

}  // namespace gridbench
