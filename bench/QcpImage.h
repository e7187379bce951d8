#pragma once
// QCustomPlot as the comparisons run it: a plot of a fixed size whose plot
// area has fixed margins, nothing antialiased, painted into an image through
// its own painter, its fastest path.

#include <QImage>
#include <QMargins>
#include <qcustomplot.h>

struct TQcpImage {
  TQcpImage(int width, int height, QMargins margins) : Image(width, height, QImage::Format_RGB32) {
    Plot.resize(width, height);
    Plot.setNotAntialiasedElements(QCP::aeAll);
    Plot.axisRect()->setAutoMargins(QCP::msNone);
    Plot.axisRect()->setMargins(margins);
  }

  void Paint() {
    QCPPainter painter(&Image);
    Plot.toPainter(&painter, Image.width(), Image.height());
    painter.end();
  }

  QCustomPlot Plot;
  QImage Image;
};
