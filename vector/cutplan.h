#pragma once
// The cut plan of a drawing: what the contour file cuts, in which order and
// how often, once the job asks for more than its outlines cut once as drawn
// (CuttingParams::Planned). Everything here is in machine millimetres, after
// the drawing's mapping onto the frame, so the distances the job gives (kerf,
// tab width, hatch interval) are the machine's whatever units the drawing has.
//
// The steps, in order:
//   flatten   every path to the tolerance and place it on the frame;
//   hatch     the filled shapes' areas (fill modes), first;
//   select    the outlines to cut: every path (outline mode), or the stroked
//             shapes' (fill and outline); none in fill mode;
//   kerf      closed outlines offset by half the kerf, outwards for outer
//             outlines and inwards for holes (depth by containment.h), with
//             Clipper's polygon offset (Debian's libpolyclipping);
//   order     holes first (containment.h), or the random improvement;
//   tabs      each closed outer outline split into pieces around its bridges;
//   passes    each outline cut `passes` times in a row (laser, Z lowered by
//             zStep each time), or at each depth of the step-down (CNC).
// The result is a segment table of straight records over MachineMapping, its
// paths in cut order (table.order is 0, 1, 2, ...) with their PathCut.
//
// One call per conversion, on its thread; no state between calls.

#include "vector/pathorder.h"
#include "vector/segmenttable.h"
#include "vector/svgreader.h"
#include "vector/vectorparams.h"

// `random`: the random improvement of the order (the specified path order);
// null: holes first in the nearest-neighbour order.
void PlanCuts(const SvgDrawing &drawing, const DrawingMapping &mapping, const VectorParams &params,
              ParkMillerRandom *random, SegmentTable &table);

// The heights a CNC outline is cut at: every `stepDown` below 0 down to `cutZ`
// (which comes last), or `cutZ` alone.
std::vector<float> CutDepths(float cutZ, double stepDown);
