#pragma once
// The fixed names of the working files that pass work between the parts of
// the program, all in the working folder (the process's current folder).
// Who writes and who reads each:
//  - kPicture: the threshold editor writes it; the workspace shows it, the
//    raster converter and the tracer read it.
//  - kDrawing: the tracer or an opened SVG; the workspace and the vector
//    converter read it.
//  - kGcode: every converter writes it; the export copies it to the user's file.
//  - kGrayPreview, kHalftone: written by the raster converter.
//  - kPrintPicture, kDotsPicture, kDotsDrawing: the effects window and the
//    stippling program.
//  - kSceneDrawing: an older working drawing, removed with the others.
//  - kQrPicture: the QR code picture.
//  - kGcodeHeader, kGcodeFooter: stored copies of a chosen G-code header and footer.
//  - kStreamedJob: the job streamer's default file.

namespace WorkingFile {

constexpr char kPicture[] = "black_white.jpg";
constexpr char kDrawing[] = "black_white.svg";
constexpr char kGcode[] = "local.gcode";
constexpr char kGrayPreview[] = "Grayimage.jpg";
constexpr char kHalftone[] = "hi.png";
constexpr char kPrintPicture[] = "print.jpg";
constexpr char kDotsPicture[] = "point.png";
constexpr char kDotsDrawing[] = "ui.svg";
constexpr char kSceneDrawing[] = "tmp.svg";
constexpr char kQrPicture[] = "qrcode.bmp";
constexpr char kGcodeHeader[] = "start.gm";
constexpr char kGcodeFooter[] = "end.gm";
constexpr char kStreamedJob[] = "test.gcode";

} // namespace WorkingFile
