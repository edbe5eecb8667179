/*
 * Shows a table of caller-supplied cell text in a Qt table view drawn off-screen, and offers a
 * full repaint and a scroll on it. QtPeerStart must run first: it creates the single global Peer,
 * and the other two functions use it without checking. Peer keeps argc and argv alive because
 * QApplication needs them to stay valid for its lifetime.
 */
#include "qt_peer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <cstdlib>
#include <memory>

namespace gridbench {
namespace {

class Model : public QAbstractTableModel {
 public:
  Model(int rows, int columns, CellText text) : rows_(rows), columns_(columns), text_(std::move(text)) {}
  int rowCount(const QModelIndex&) const override { return rows_; }
  int columnCount(const QModelIndex&) const override { return columns_; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only display text is supplied; other roles get an empty QVariant, so the view falls back to
    // its defaults.
    if (role != Qt::DisplayRole) return {};
    return QString::fromStdString(text_(index.row(), index.column()));
  }

 private:
  int rows_, columns_;
  CellText text_;
};

struct Peer {
  int argc = 1;
  char arg0[8] = "bench";
  char* argv[2] = {arg0, nullptr};
  std::unique_ptr<QApplication> app;
  std::unique_ptr<Model> model;
  std::unique_ptr<QTableView> view;
};
Peer* gPeer = nullptr;

}  // namespace

bool QtPeerStart(int rows, int columns, int width, int height, int rowHeight, int columnWidth,
                 const std::string& fontFile, CellText text) {
  // This must be set before QApplication is constructed, because the platform plugin is chosen
  // then.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gPeer = new Peer;
  gPeer->app = std::make_unique<QApplication>(gPeer->argc, gPeer->argv);
  int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile));
  // A negative id means the font file failed to load, and the application's default font is kept.
  if (id >= 0) {
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(10);
    QApplication::setFont(font);
  }
  gPeer->model = std::make_unique<Model>(rows, columns, std::move(text));
  gPeer->view = std::make_unique<QTableView>();
  QTableView& v = *gPeer->view;
  v.setModel(gPeer->model.get());
  v.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  v.verticalHeader()->setDefaultSectionSize(rowHeight);
  v.verticalHeader()->hide();
  v.horizontalHeader()->setDefaultSectionSize(columnWidth);
  v.resize(width, height);
  v.show();
  // Pending events are handled here, so the view is laid out and shown before any timed call.
  QApplication::processEvents();
  return true;
}

// repaint() paints at once instead of queuing an update, so the drawing falls inside the caller's
// measured time.
void QtFullRepaint() { gPeer->view->viewport()->repaint(); }

void QtScroll(int rows) {
  QScrollBar* bar = gPeer->view->verticalScrollBar();
  // In the default per-item scroll mode the value counts rows, so rows=3 moves down three rows,
  // clamped to the bar's range.
  bar->setValue(bar->value() + rows);
  QApplication::processEvents();
}

}  // namespace gridbench
