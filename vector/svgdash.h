#pragma once
// Dashes of a stroke, for the SVG reader: a path of cubic segments cut into
// the pieces a stroke-dasharray draws.
//
// The pattern gives the lengths of dashes and gaps in turn, repeated (an odd
// count is taken twice, as SVG says); the offset shifts where along the path
// the pattern begins. Every subpath starts the pattern anew. Lengths along
// the curves are measured on a fine polygon of each segment (64 chords), and
// each dash is cut from the original curve at the parameter of its ends, so
// a dash lies exactly on the path. A dash of length zero draws nothing. On a
// closed path a dash running over its start point is one piece.
//
// The caller checks the pattern: every length finite and >= 0, their sum > 0.
// A pattern so fine for its path that cutting it would take more than
// kMaxDashSteps dashes and gaps is not cut: false, nothing appended.
// Units are the caller's. Thread: any.

#include "vector/pathclip.h"

#include <vector>

constexpr long kMaxDashSteps = 200000;

bool DashPath(const double *points, int pointCount, bool closed, const std::vector<double> &pattern, double offset,
              std::vector<ClippedPath> &out);
