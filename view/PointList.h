#pragma once

#include "base/BoundedArray.h"
#include "base/Geometry.h"

// A polygon or a figure as a list of points in document coordinates.
class PointList : public BoundedArray<Point> {};
