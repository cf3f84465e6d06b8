// Qt-side helpers shared by the backend's drawing files only; never included outside platform/backend.
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRegion>

#include "platform/backend/region.h"

namespace backend {

// The pixels of polygons under GDI's fill rule (a pixel is inside when its centre is) that lie within
// the rectangle; the cost follows the rows of the rectangle the polygons cross, not their extent.
Region ScanPolygons(const QList<QPolygonF>& polygons, bool winding, const Rect& within = AllPixels);

QRegion ToQRegion(const Region& region);

} // namespace backend
