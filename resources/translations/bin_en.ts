<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Draw</name>
    <message>
        <source>选取文件</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>导出Gcode</source>
        <translation>Export G-code</translation>
    </message>
    <message>
        <source>预估时间：</source>
        <translation>Estimated time:</translation>
    </message>
    <message>
        <source>开始工作</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停工作</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>恢复工作</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>取消工作</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>激光</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>轮廓</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>机械复位</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>发送Gcode</source>
        <translation>Send G-code</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>控制</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>功率：</source>
        <translation>Power:</translation>
    </message>
    <message>
        <source>速度：</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>图片宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>图片高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>初始化</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>激光开指令</source>
        <translation>Laser on command</translation>
    </message>
    <message>
        <source>激光关指令</source>
        <translation>Laser off command</translation>
    </message>
    <message>
        <source>CNC电机开指令</source>
        <translation>Spindle on command</translation>
    </message>
    <message>
        <source>CNC电机关指令</source>
        <translation>Spindle off command</translation>
    </message>
    <message>
        <source>CNC空走Z高度</source>
        <translation>CNC travel Z</translation>
    </message>
    <message>
        <source>CNC雕刻Z高度</source>
        <translation>CNC cut Z</translation>
    </message>
    <message>
        <source>机器运动（用于预估时间）</source>
        <translation>Machine motion (for the time estimate)</translation>
    </message>
    <message>
        <source>最大速度 mm/min</source>
        <translation>Maximum rate mm/min</translation>
    </message>
    <message>
        <source>加速度 mm/s²</source>
        <translation>Acceleration mm/s²</translation>
    </message>
    <message>
        <source>拐角偏差 mm</source>
        <translation>Junction deviation mm</translation>
    </message>
    <message>
        <source>空走速度</source>
        <translation>Travel speed</translation>
    </message>
    <message>
        <source>雕刻速度</source>
        <translation>Engraving speed</translation>
    </message>
    <message>
        <source>导入Gccode头</source>
        <translation>Load G-code header</translation>
    </message>
    <message>
        <source>导入Gcode尾</source>
        <translation>Load G-code footer</translation>
    </message>
    <message>
        <source>生成图片</source>
        <translation>Make picture</translation>
    </message>
    <message>
        <source> 大小：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>生成二维码</source>
        <translation>Make QR code</translation>
    </message>
    <message>
        <source>图片特效</source>
        <translation>Effects...</translation>
    </message>
    <message>
        <source>自有格式</source>
        <translation>house format</translation>
    </message>
    <message>
        <source>路径预览</source>
        <translation>Toolpath</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Gcode Header</source>
        <translation>Gcode Header</translation>
    </message>
    <message>
        <source>Gcode Footer</source>
        <translation>Gcode Footer</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>打开图片或图形(&amp;O)...</source>
        <translation>&amp;Open picture or drawing...</translation>
    </message>
    <message>
        <source>最近打开(&amp;R)</source>
        <translation>Open &amp;recent</translation>
    </message>
    <message>
        <source>保存Gcode(&amp;S)</source>
        <translation>&amp;Save G-code</translation>
    </message>
    <message>
        <source>导出Gcode(&amp;E)...</source>
        <translation>&amp;Export G-code...</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>删除图片(&amp;D)</source>
        <translation>&amp;Delete artwork</translation>
    </message>
    <message>
        <source>机器(&amp;M)</source>
        <translation>&amp;Machine</translation>
    </message>
    <message>
        <source>机器设置(&amp;S)</source>
        <translation>Machine &amp;settings</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>使用帮助(&amp;H)</source>
        <translation>Kestrova &amp;help</translation>
    </message>
    <message>
        <source>关于 Kestrova(&amp;A)</source>
        <translation>&amp;About Kestrova</translation>
    </message>
    <message>
        <source>关于 Qt</source>
        <translation>About &amp;Qt</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>使用帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于 Kestrova</source>
        <translation>About Kestrova</translation>
    </message>
    <message>
        <source>1. 打开或拖入一张图片或 SVG 图形（Ctrl+O）。
2. 在阈值窗口中选择黑白分界，然后按“完成”。
3. 在工作区拖动图片来移动它，拖动右下角来缩放它，或输入宽、高、X、Y（毫米）。
4. 选择轮廓、灰度或黑白，以及功率和速度（或一种材料）。
5. 导出 Gcode（Ctrl+E）；日志给出文件位置和预估时间，“路径预览”显示刀路。

快捷键：Ctrl+O 打开，Ctrl+S 保存 Gcode，Ctrl+E 导出，Ctrl+Z 撤销，Ctrl+Shift+Z 重做，Delete 删除图片，Ctrl+Q 退出，F1 帮助。</source>
        <translation>1. Open or drop a picture or an SVG drawing (Ctrl+O).
2. In the threshold window choose where black and white part, then press Finish.
3. On the work area drag the artwork to move it and its bottom-right corner to scale it, or type its width, height, X and Y (mm).
4. Choose outline, grayscale or black and white, and the power and speed (or a material).
5. Export the G-code (Ctrl+E); the log names the file and the estimated time, and Toolpath shows what the file burns.

Keys: Ctrl+O open, Ctrl+S save G-code, Ctrl+E export, Ctrl+Z undo, Ctrl+Shift+Z redo, Delete delete the artwork, Ctrl+Q quit, F1 help.</translation>
    </message>
    <message>
        <source>Kestrova V1.0.1
为业余激光雕刻机准备图片并生成 Gcode。
使用 Qt %1。</source>
        <translation>Kestrova V1.0.1
Prepares artwork for hobby laser engravers and writes G-code.
Built with Qt %1.</translation>
    </message>
    <message>
        <source>打开一张图片（JPEG、PNG、BMP、WebP、TIFF、GIF）或 SVG 图形（Ctrl+O）</source>
        <translation>Open a picture (JPEG, PNG, BMP, WebP, TIFF, GIF) or an SVG drawing (Ctrl+O)</translation>
    </message>
    <message>
        <source>从工作区删除图片及其工作文件（可以撤销，Ctrl+Z）</source>
        <translation>Remove the artwork and its working files from the work area (Ctrl+Z undoes it)</translation>
    </message>
    <message>
        <source>把工作区上的图片写成 Gcode 文件，并给出预估时间（Ctrl+E）</source>
        <translation>Write the placed artwork as a G-code file and estimate its running time (Ctrl+E)</translation>
    </message>
    <message>
        <source>把图片描成轮廓线，沿线条雕刻</source>
        <translation>Trace the picture into outlines and burn along the lines</translation>
    </message>
    <message>
        <source>按灰度逐行雕刻：越暗功率越高</source>
        <translation>Engrave row by row in grays: the darker, the more power</translation>
    </message>
    <message>
        <source>按黑白逐行雕刻：只烧黑色部分</source>
        <translation>Engrave row by row in black and white: only the black parts burn</translation>
    </message>
    <message>
        <source>用 CNC 主轴沿轮廓加工</source>
        <translation>Cut along the outlines with the CNC spindle</translation>
    </message>
    <message>
        <source>用激光雕刻</source>
        <translation>Burn with the laser</translation>
    </message>
    <message>
        <source>激光功率，最大功率的百分比</source>
        <translation>Laser power, in percent of full power</translation>
    </message>
    <message>
        <source>雕刻速度，百分比</source>
        <translation>Engraving speed, in percent</translation>
    </message>
    <message>
        <source>图片的宽度（毫米）；按回车后高度按比例改变</source>
        <translation>Width of the artwork in mm; press Enter and the height follows in proportion</translation>
    </message>
    <message>
        <source>图片的高度（毫米）；按回车后宽度按比例改变</source>
        <translation>Height of the artwork in mm; press Enter and the width follows in proportion</translation>
    </message>
    <message>
        <source>图片左下角到工作区左边的距离（毫米，机器 X）；按回车移动图片</source>
        <translation>Distance of the artwork's bottom-left corner from the work area's left edge in mm (machine X); press Enter to move it</translation>
    </message>
    <message>
        <source>图片左下角到工作区下边的距离（毫米，机器 Y）；按回车移动图片</source>
        <translation>Distance of the artwork's bottom-left corner from the work area's bottom edge in mm (machine Y); press Enter to move it</translation>
    </message>
    <message>
        <source>材料预设：选择一种材料来设置功率和速度，或输入新名称后按“添加”</source>
        <translation>Material preset: choose one to set power and speed, or type a new name and press Add</translation>
    </message>
    <message>
        <source>把所选材料的功率和速度恢复为最初的值</source>
        <translation>Return the chosen material's power and speed to their first values</translation>
    </message>
    <message>
        <source>把当前的功率和速度保存到所选材料</source>
        <translation>Store the present power and speed in the chosen material</translation>
    </message>
    <message>
        <source>用框中输入的名称和当前的功率、速度添加一种材料</source>
        <translation>Add a material named as typed in the box, with the present power and speed</translation>
    </message>
    <message>
        <source>删除框中名称的材料</source>
        <translation>Delete the material named in the box</translation>
    </message>
    <message>
        <source>导出文件的 Gcode 格式：自有格式，或 grbl 1.1 激光模式</source>
        <translation>G-code format of the exported files: the house format, or grbl 1.1 in laser mode</translation>
    </message>
    <message>
        <source>每个轴的最大速度，用于预估时间（grbl 的 $110、$111）</source>
        <translation>Each axis's maximum rate, for the time estimate (grbl's $110, $111)</translation>
    </message>
    <message>
        <source>每个轴的加速度，用于预估时间（grbl 的 $120、$121）</source>
        <translation>Each axis's acceleration, for the time estimate (grbl's $120, $121)</translation>
    </message>
    <message>
        <source>拐角偏差，决定过拐角的速度（grbl 的 $11）</source>
        <translation>Junction deviation, which sets the speed through corners (grbl's $11)</translation>
    </message>
    <message>
        <source>文字图片的字体</source>
        <translation>Font of the text picture</translation>
    </message>
    <message>
        <source>文字图片的字号（像素）</source>
        <translation>Size of the text picture's letters, in pixels</translation>
    </message>
    <message>
        <source>要做成图片或二维码的文字</source>
        <translation>The text to make into a picture or a QR code</translation>
    </message>
    <message>
        <source>把文字做成图片，交给阈值窗口</source>
        <translation>Make the text into a picture and hand it to the threshold window</translation>
    </message>
    <message>
        <source>把文字做成二维码，以黑白方式直接放到工作区</source>
        <translation>Make the text into a QR code and place it at once, in black and white</translation>
    </message>
    <message>
        <source>对当前图片使用素描、点状、抖动等效果</source>
        <translation>Give the present picture a sketch, dots or dither effect</translation>
    </message>
    <message>
        <source>把上次导出的文件发送给机器</source>
        <translation>Send the last exported file to the machine</translation>
    </message>
    <message>
        <source>暂停正在进行的工作（激光关闭）</source>
        <translation>Pause the running job (the laser goes off)</translation>
    </message>
    <message>
        <source>继续暂停的工作</source>
        <translation>Resume the paused job</translation>
    </message>
    <message>
        <source>取消工作并让机器回到原点</source>
        <translation>Cancel the job and send the machine home</translation>
    </message>
    <message>
        <source>沿 X 轴移动所选的步长</source>
        <translation>Jog along X by the chosen step</translation>
    </message>
    <message>
        <source>沿 X 轴反方向移动所选的步长</source>
        <translation>Jog back along X by the chosen step</translation>
    </message>
    <message>
        <source>沿 Y 轴移动所选的步长</source>
        <translation>Jog along Y by the chosen step</translation>
    </message>
    <message>
        <source>沿 Y 轴反方向移动所选的步长</source>
        <translation>Jog back along Y by the chosen step</translation>
    </message>
    <message>
        <source>让机器回到原点</source>
        <translation>Send the machine home</translation>
    </message>
    <message>
        <source>发给机器的一行 Gcode，按回车发送</source>
        <translation>A G-code line for the machine; press Enter to send it</translation>
    </message>
    <message>
        <source>发给机器的一行 Gcode</source>
        <translation>A G-code line for the machine</translation>
    </message>
    <message>
        <source>把这一行 Gcode 发送给机器</source>
        <translation>Send this G-code line to the machine</translation>
    </message>
    <message>
        <source>每次移动 0.1 毫米</source>
        <translation>Jog by 0.1 mm</translation>
    </message>
    <message>
        <source>每次移动 1 毫米</source>
        <translation>Jog by 1 mm</translation>
    </message>
    <message>
        <source>每次移动 10 毫米</source>
        <translation>Jog by 10 mm</translation>
    </message>
    <message>
        <source>选择一个 Gcode 文件作为文件尾</source>
        <translation>Choose a G-code file as the files' footer</translation>
    </message>
    <message>
        <source>选择一个 Gcode 文件作为文件头</source>
        <translation>Choose a G-code file as the files' header</translation>
    </message>
    <message>
        <source>用上次导出文件的刀路代替工作区显示（滚轮缩放，拖动平移）</source>
        <translation>Show the toolpath of the last exported file in place of the work area (the wheel zooms, a drag pans)</translation>
    </message>
</context>
<context>
    <name>CPSerialPort</name>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>选择端口:</source>
        <translation>Serial Ports</translation>
    </message>
</context>
<context>
    <name>ImgBinaryEdit</name>
    <message>
        <source>Form</source>
        <translation>Image Threshold</translation>
    </message>
    <message>
        <source>装载</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>在此阈值下没有深色部分：请把滑块向右移动。</source>
        <translation>Nothing is dark at this threshold: move the slider to the right.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Cannot write the working picture %1: %2</source>
        <translation>Cannot write the working picture %1: %2</translation>
    </message>
    <message>
        <source>用这个阈值写出黑白图片，放到工作区</source>
        <translation>Write the black and white picture at this threshold and place it</translation>
    </message>
    <message>
        <source>阈值：灰度不高于此值的像素变黑</source>
        <translation>Threshold: pixels no lighter than this become black</translation>
    </message>
</context>
<context>
    <name>AllKindPic</name>
    <message>
        <source>Form</source>
        <translation>Image Effects</translation>
    </message>
    <message>
        <source>图片特效:</source>
        <translation>Effect:</translation>
    </message>
    <message>
        <source>素描</source>
        <translation>Sketch</translation>
    </message>
    <message>
        <source>点状</source>
        <translation>Dots</translation>
    </message>
    <message>
        <source>抖动</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>确认并退出</source>
        <translation>Use and close</translation>
    </message>
    <message>
        <source>选择效果</source>
        <translation>Choose the effect</translation>
    </message>
    <message>
        <source>对图片使用所选的效果</source>
        <translation>Apply the chosen effect to the picture</translation>
    </message>
    <message>
        <source>使用结果作为工作的图片，并关闭窗口</source>
        <translation>Use the result as the job's picture and close the window</translation>
    </message>
    <message>
        <source>点的半径</source>
        <translation>Radius of the dots</translation>
    </message>
    <message>
        <source>点的数量</source>
        <translation>Number of dots</translation>
    </message>
</context>
<context>
    <name>Bitmap2Gcode</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>无法创建文件</source>
        <translation>Can't create the file</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
</context>
<context>
    <name>WaitingForm</name>
    <message>
        <source>Form</source>
        <translation>Please wait</translation>
    </message>
    <message>
        <source>正在...,请等待</source>
        <translation>Working, please wait...</translation>
    </message>
</context>
<context>
    <name>PGraphicsScene</name>
    <message>
        <source>Preview Area</source>
        <translation>Preview Area</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Resize</translation>
    </message>
</context>
<context>
    <name>RasterSettingsPanel</name>
    <message>
        <source>Raster settings</source>
        <translation>Raster settings</translation>
    </message>
    <message>
        <source>Raster...</source>
        <translation>Raster...</translation>
    </message>
    <message>
        <source>Dither, brightness, row interval, overscan, scan offset and feeds of raster jobs</source>
        <translation>Dither, brightness, row interval, overscan, scan offset and feeds of raster jobs</translation>
    </message>
    <message>
        <source>Raster</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dither</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Overscan</source>
        <translation>Overscan</translation>
    </message>
    <message>
        <source>Scan offset</source>
        <translation>Scan offset</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>Travel</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Floyd-Steinberg</source>
        <translation>Floyd-Steinberg</translation>
    </message>
    <message>
        <source>Jarvis-Judice-Ninke</source>
        <translation>Jarvis-Judice-Ninke</translation>
    </message>
    <message>
        <source>Stucki</source>
        <translation>Stucki</translation>
    </message>
    <message>
        <source>Atkinson</source>
        <translation>Atkinson</translation>
    </message>
    <message>
        <source>Sierra</source>
        <translation>Sierra</translation>
    </message>
    <message>
        <source>Bayer 8 x 8</source>
        <translation>Bayer 8 x 8</translation>
    </message>
    <message>
        <source>Halftone</source>
        <translation>Halftone</translation>
    </message>
    <message>
        <source>Line interval</source>
        <translation>Line interval</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>lines/mm</source>
        <translation>lines/mm</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Burn every row left to right</source>
        <translation>Burn every row left to right</translation>
    </message>
    <message>
        <source>Calibrate...</source>
        <translation>Calibrate...</translation>
    </message>
    <message>
        <source>As it will burn...</source>
        <translation>As it will burn...</translation>
    </message>
    <message>
        <source>How a black/white job turns grays into dots; any but the threshold dithers at the burn resolution</source>
        <translation>How a black/white job turns grays into dots; any but the threshold dithers at the burn resolution</translation>
    </message>
    <message>
        <source>Lightens (or darkens) the picture before the threshold or the dither</source>
        <translation>Lightens (or darkens) the picture before the threshold or the dither</translation>
    </message>
    <message>
        <source>Spreads the grays from the middle, or pulls them towards it</source>
        <translation>Spreads the grays from the middle, or pulls them towards it</translation>
    </message>
    <message>
        <source>Above 1 the middle grays get lighter, below 1 darker</source>
        <translation>Above 1 the middle grays get lighter, below 1 darker</translation>
    </message>
    <message>
        <source>Rows at this spacing instead of the picture's pixels; the picture is resampled to it</source>
        <translation>Rows at this spacing instead of the picture's pixels; the picture is resampled to it</translation>
    </message>
    <message>
        <source>The interval in millimetres or in lines per millimetre</source>
        <translation>The interval in millimetres or in lines per millimetre</translation>
    </message>
    <message>
        <source>Each burnt stretch is entered and left over this distance with the laser off</source>
        <translation>Each burnt stretch is entered and left over this distance with the laser off</translation>
    </message>
    <message>
        <source>The distance the machine needs to reach the burn feed, and half a millimetre</source>
        <translation>The distance the machine needs to reach the burn feed, and half a millimetre</translation>
    </message>
    <message>
        <source>Every row burns left to right and returns with the laser off</source>
        <translation>Every row burns left to right and returns with the laser off</translation>
    </message>
    <message>
        <source>Right-to-left rows are shifted by this much to cancel the machine's lag</source>
        <translation>Right-to-left rows are shifted by this much to cancel the machine's lag</translation>
    </message>
    <message>
        <source>Writes a pattern of short lines burnt both ways, to read the scan offset off</source>
        <translation>Writes a pattern of short lines burnt both ways, to read the scan offset off</translation>
    </message>
    <message>
        <source>The burn feed; the speed slider sets it, or type it</source>
        <translation>The burn feed; the speed slider sets it, or type it</translation>
    </message>
    <message>
        <source>The travel feed; the speed slider sets it, or type it</source>
        <translation>The travel feed; the speed slider sets it, or type it</translation>
    </message>
    <message>
        <source>Shows the picture dithered and resampled as it will burn, one burnt dot a pixel</source>
        <translation>Shows the picture dithered and resampled as it will burn, one burnt dot a pixel</translation>
    </message>
    <message>
        <source>%1 mm/min</source>
        <translation>%1 mm/min</translation>
    </message>
    <message>
        <source>The burn feed in mm/min (Raster group)</source>
        <translation>The burn feed in mm/min (Raster group)</translation>
    </message>
    <message>
        <source>As it will burn</source>
        <translation>As it will burn</translation>
    </message>
    <message>
        <source>Place a raster picture first.</source>
        <translation>Place a raster picture first.</translation>
    </message>
    <message>
        <source>%1 x %2 dots, %3 mm apart</source>
        <translation>%1 x %2 dots, %3 mm apart</translation>
    </message>
</context>
<context>
    <name>ScanOffsetCalibration</name>
    <message>
        <source>Sets the scan offset to that of the chosen line</source>
        <translation>Sets the scan offset to that of the chosen line</translation>
    </message>
    <message>
        <source>Leaves the scan offset as it was</source>
        <translation>Leaves the scan offset as it was</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Scan offset calibration</source>
        <translation>Scan offset calibration</translation>
    </message>
    <message>
        <source>The pattern is a column of %1 short lines, each burnt in rows of both directions at the burn feed (%2 mm/min); the right-to-left rows of each line are shifted by its own offset. Burn it, then choose the line whose edges are straightest. The line of offset 0 has a tick at its left.</source>
        <translation>The pattern is a column of %1 short lines, each burnt in rows of both directions at the burn feed (%2 mm/min); the right-to-left rows of each line are shifted by its own offset. Burn it, then choose the line whose edges are straightest. The line of offset 0 has a tick at its left.</translation>
    </message>
    <message>
        <source>line %1: %2 mm</source>
        <translation>line %1: %2 mm</translation>
    </message>
    <message>
        <source>From the top: %1</source>
        <translation>From the top: %1</translation>
    </message>
    <message>
        <source>Where the pattern's top-left corner lies, from the work area's left side</source>
        <translation>Where the pattern's top-left corner lies, from the work area's left side</translation>
    </message>
    <message>
        <source>Where the pattern's top-left corner lies, from the work area's top side</source>
        <translation>Where the pattern's top-left corner lies, from the work area's top side</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Write the pattern...</source>
        <translation>Write the pattern...</translation>
    </message>
    <message>
        <source>Writes the pattern as a G-code file to burn</source>
        <translation>Writes the pattern as a G-code file to burn</translation>
    </message>
    <message>
        <source>The number of the line, from the top, whose edges are straightest</source>
        <translation>The number of the line, from the top, whose edges are straightest</translation>
    </message>
    <message>
        <source>Straightest line</source>
        <translation>Straightest line</translation>
    </message>
    <message>
        <source>Scan offset</source>
        <translation>Scan offset</translation>
    </message>
    <message>
        <source>Use this offset</source>
        <translation>Use this offset</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>the pattern (%1 x %2 mm) must lie inside the work area</source>
        <translation>the pattern (%1 x %2 mm) must lie inside the work area</translation>
    </message>
    <message>
        <source>no G-code was written</source>
        <translation>no G-code was written</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>Written: %1 (%2)</translation>
    </message>
    <message>
        <source>Write the pattern</source>
        <translation>Write the pattern</translation>
    </message>
    <message>
        <source>Gcode (*.gcode)</source>
        <translation>Gcode (*.gcode)</translation>
    </message>
    <message>
        <source>The pattern was not written: %1 is Kestrova's own file.</source>
        <translation>The pattern was not written: %1 is Kestrova's own file.</translation>
    </message>
    <message>
        <source>The pattern was not written: %1.</source>
        <translation>The pattern was not written: %1.</translation>
    </message>
</context>
<context>
    <name>CuttingOptionsBox</name>
    <message>
        <source>Cutting</source>
        <translation>Cutting</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Outlines</translation>
    </message>
    <message>
        <source>Fill (hatched)</source>
        <translation>Fill (hatched)</translation>
    </message>
    <message>
        <source>Fill and outlines</source>
        <translation>Fill and outlines</translation>
    </message>
    <message>
        <source>Burn</source>
        <translation>Burn</translation>
    </message>
    <message>
        <source>Outlines of every path, the filled shapes hatched, or both</source>
        <translation>Outlines of every path, the filled shapes hatched, or both</translation>
    </message>
    <message>
        <source>Passes</source>
        <translation>Passes</translation>
    </message>
    <message>
        <source>Each outline is cut this many times in a row</source>
        <translation>Each outline is cut this many times in a row</translation>
    </message>
    <message>
        <source>Z step (mm)</source>
        <translation>Z step (mm)</translation>
    </message>
    <message>
        <source>Laser: Z is lowered by this much at each further pass</source>
        <translation>Laser: Z is lowered by this much at each further pass</translation>
    </message>
    <message>
        <source>Step-down (mm)</source>
        <translation>Step-down (mm)</translation>
    </message>
    <message>
        <source>CNC: depth of each pass down to the cut height (0: one pass)</source>
        <translation>CNC: depth of each pass down to the cut height (0: one pass)</translation>
    </message>
    <message>
        <source>Kerf (mm)</source>
        <translation>Kerf (mm)</translation>
    </message>
    <message>
        <source>Outlines move outwards by half of it, holes inwards, so parts keep their size</source>
        <translation>Outlines move outwards by half of it, holes inwards, so parts keep their size</translation>
    </message>
    <message>
        <source>Bridges</source>
        <translation>Bridges</translation>
    </message>
    <message>
        <source>Bridges left on each closed outer outline, where the laser is off</source>
        <translation>Bridges left on each closed outer outline, where the laser is off</translation>
    </message>
    <message>
        <source>Bridge width (mm)</source>
        <translation>Bridge width (mm)</translation>
    </message>
    <message>
        <source>Length of each bridge along the outline</source>
        <translation>Length of each bridge along the outline</translation>
    </message>
    <message>
        <source>Bridge height (mm)</source>
        <translation>Bridge height (mm)</translation>
    </message>
    <message>
        <source>CNC: the height the tool rises to over a bridge</source>
        <translation>CNC: the height the tool rises to over a bridge</translation>
    </message>
    <message>
        <source>Hatch interval (mm)</source>
        <translation>Hatch interval (mm)</translation>
    </message>
    <message>
        <source>Distance between the hatch lines of a fill</source>
        <translation>Distance between the hatch lines of a fill</translation>
    </message>
    <message>
        <source>Hatch angle (°)</source>
        <translation>Hatch angle (°)</translation>
    </message>
    <message>
        <source>Angle of the hatch lines (0: along X)</source>
        <translation>Angle of the hatch lines (0: along X)</translation>
    </message>
    <message>
        <source>Cross-hatch</source>
        <translation>Cross-hatch</translation>
    </message>
    <message>
        <source>A second set of hatch lines at right angles</source>
        <translation>A second set of hatch lines at right angles</translation>
    </message>
    <message>
        <source>Air assist</source>
        <translation>Air assist</translation>
    </message>
    <message>
        <source>M8 when the job starts, M9 when it ends</source>
        <translation>M8 when the job starts, M9 when it ends</translation>
    </message>
    <message>
        <source>Cutting…</source>
        <translation>Cutting…</translation>
    </message>
    <message>
        <source>Passes, kerf, bridges, fill hatching and air assist of outline and CNC jobs</source>
        <translation>Passes, kerf, bridges, fill hatching and air assist of outline and CNC jobs</translation>
    </message>
</context>
</TS>
