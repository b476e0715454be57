#pragma once
// Running-time estimate of one straight move: a trapezoidal speed profile with
// an acceleration of 300 mm/s². Coordinates in mm, feed in mm/min, result in
// seconds added to estimate. A move at a feed of zero or less adds nothing.

void AccumulateMoveTime(float &estimate, float x0, float y0, float x1, float y1, float feed);
