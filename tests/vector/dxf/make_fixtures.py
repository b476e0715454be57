#!/usr/bin/python3
# Writes the DXF fixtures of test_dxfreader with ezdxf (Debian's python3-ezdxf,
# an independent DXF writer), and beside each one the points ezdxf itself
# finds on its curves (.points: "path" lines, then "x y" in millimetres, y
# upwards, every 0.002 mm of chord error). Run from this folder:
#     /usr/bin/python3 make_fixtures.py
import math

import ezdxf
from ezdxf import disassemble, path, units
from ezdxf.math import Matrix44


def new(insunits=units.MM):
    doc = ezdxf.new("R2010")
    doc.header["$INSUNITS"] = insunits
    return doc


def write(doc, name, factor=1.0):
    doc.saveas(name + ".dxf")
    msp = doc.modelspace()
    hidden = {layer.dxf.name for layer in doc.layers if layer.is_off() or layer.is_frozen()}
    with open(name + ".points", "w") as out:
        for entity in disassemble.recursive_decompose(msp):
            if entity.dxf.layer in hidden or entity.dxftype() in ("TEXT", "MTEXT", "INSERT"):
                continue
            for p in [path.make_path(entity)]:
                out.write("path\n")
                for v in p.flattening(distance=0.002):
                    out.write("%.6f %.6f\n" % (v.x * factor, v.y * factor))


doc = new()
doc.modelspace().add_line((0, 0), (40, 10))
write(doc, "line")

doc = new()
doc.modelspace().add_circle((20, 20), 15)
write(doc, "circle")

doc = new()
doc.modelspace().add_arc((20, 20), 15, 30, 250)
write(doc, "arc")

doc = new()
doc.modelspace().add_ellipse((30, 20), major_axis=(20, 10), ratio=0.4)
write(doc, "ellipse")

doc = new()
doc.modelspace().add_ellipse((30, 20), major_axis=(0, 20), ratio=0.5, start_param=0.3, end_param=4.0)
write(doc, "ellipse_arc")

doc = new()
doc.modelspace().add_lwpolyline([(0, 0, 0), (30, 0, 0.5), (30, 20, 0), (0, 20, -1)], format="xyb", close=True)
write(doc, "lwpolyline_bulges")

doc = new()
doc.modelspace().add_polyline2d([(0, 0), (20, 0), (20, 20)], format="xy", close=False)
poly = doc.modelspace().add_polyline2d([(30, 0), (50, 0), (50, 20)], close=True)
poly.vertices[1].dxf.bulge = 0.4
write(doc, "polyline_bulges")

doc = new()
doc.modelspace().add_open_spline([(0, 0), (10, 30), (30, -10), (50, 20), (60, 0)], degree=3)
write(doc, "spline")

doc = new()
doc.modelspace().add_open_spline([(0, 0), (10, 30), (30, -10), (50, 20)], degree=2)
write(doc, "spline_quadratic")

doc = new()
weights = [1, math.sqrt(0.5), 1, math.sqrt(0.5), 1]
doc.modelspace().add_rational_spline(
    [(20, 0), (20, 20), (0, 20), (-20, 20), (-20, 0)], weights, degree=2, knots=[0, 0, 0, 1, 1, 2, 2, 2])
write(doc, "spline_rational")

# A block of a square with a hole, inserted rotated and scaled; a second
# block inserting the first, itself inserted mirrored; an array of copies.
doc = new()
part = doc.blocks.new("PART", base_point=(5, 5))
part.add_lwpolyline([(0, 0), (10, 0), (10, 10), (0, 10)], close=True)
part.add_circle((5, 5), 2)
pair = doc.blocks.new("PAIR")
pair.add_blockref("PART", (0, 0), dxfattribs={"rotation": 15})
pair.add_blockref("PART", (20, 0), dxfattribs={"xscale": 0.5, "yscale": 0.5})
msp = doc.modelspace()
msp.add_blockref("PART", (20, 20), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 1.5})
msp.add_blockref("PAIR", (60, 20), dxfattribs={"xscale": -1, "rotation": 10})
msp.add_blockref("PART", (20, 60), dxfattribs={"column_count": 2, "row_count": 2, "column_spacing": 15,
                                                "row_spacing": 12})
write(doc, "insert")

doc = new(units.IN)
doc.modelspace().add_line((0, 0), (2, 0))
doc.modelspace().add_circle((1, 1), 0.5)
write(doc, "inches", 25.4)

doc = new(0)
doc.modelspace().add_circle((10, 10), 5)
write(doc, "unitless")

doc = new()
doc.layers.add("OFF").off()
doc.layers.add("FROZEN").freeze()
msp = doc.modelspace()
msp.add_circle((10, 10), 5)
msp.add_line((0, 0), (20, 20), dxfattribs={"layer": "OFF"})
msp.add_line((0, 20), (20, 0), dxfattribs={"layer": "FROZEN"})
msp.add_text("not burnt", dxfattribs={"height": 3}).set_placement((0, 30))
write(doc, "layers_and_text")
