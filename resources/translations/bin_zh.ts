<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ImgBinaryEdit</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Cannot write the working picture %1: %2</source>
        <translation>无法写入工作图片 %1：%2</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>图像预览</translation>
    </message>
</context>
<context>
    <name>PGraphicsScene</name>
    <message>
        <source>The picture %1 cannot be read (missing, damaged or not a JPEG, PNG or BMP picture); nothing was placed.</source>
        <translation>无法读取图片 %1（文件不存在、已损坏，或不是 JPEG、PNG、BMP 图片），没有放置任何内容。</translation>
    </message>
    <message>
        <source>The drawing %1 cannot be read (missing, empty or not a valid SVG document with a size); nothing was placed.</source>
        <translation>无法读取图形 %1（文件不存在、为空，或不是带尺寸的有效 SVG 文档），没有放置任何内容。</translation>
    </message>
    <message>
        <source>Preview Area</source>
        <translation>预览区域</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>放置</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>缩放</translation>
    </message>
</context>
<context>
    <name>CPSerialPort</name>
    <message>
        <source>Not connected to the machine: choose its port and press Connect.</source>
        <translation>未连接到机器：请选择端口并点击“连接”。</translation>
    </message>
    <message>
        <source>The port %1 did not open: %2</source>
        <translation>无法打开端口 %1：%2</translation>
    </message>
    <message>
        <source>No serial port is chosen: connect the machine and press Update.</source>
        <translation>未选择串口：请连接机器并点击“更新”。</translation>
    </message>
    <message>
        <source>The connection to the machine on %1 was lost: %2</source>
        <translation>与 %1 上的机器的连接已断开：%2</translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>The job stopped: the machine is not connected.</source>
        <translation>任务已停止：机器未连接。</translation>
    </message>
    <message>
        <source>The job stopped: the machine is not connected any more.</source>
        <translation>任务已停止：机器已断开连接。</translation>
    </message>
    <message>
        <source>The job file %1 cannot be read.</source>
        <translation>无法读取任务文件 %1。</translation>
    </message>
    <message>
        <source>The job finished.</source>
        <translation>任务完成。</translation>
    </message>
    <message>
        <source>The job finished with 1 error.</source>
        <translation>任务完成，有 1 个错误。</translation>
    </message>
    <message>
        <source>The job finished with %1 errors.</source>
        <translation>任务完成，有 %1 个错误。</translation>
    </message>
    <message>
        <source>The machine has not answered for %1 s: the job is paused. Resume to wait again, or cancel the job.</source>
        <translation>机器已有 %1 秒没有应答：任务已暂停。继续可再次等待，或取消任务。</translation>
    </message>
    <message>
        <source>The machine answered %1 to line %2 of the job: %3</source>
        <translation>机器对任务第 %2 行的应答为 %1：%3</translation>
    </message>
</context>
<context>
    <name>Draw</name>
    <message>
        <source>Place</source>
        <translation>放置</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Gcode Header</source>
        <translation>Gcode头</translation>
    </message>
    <message>
        <source>Gcode Footer</source>
        <translation>Gcode尾</translation>
    </message>
</context>
<context>
    <name>AllKindPic</name>
    <message>
        <source>Form</source>
        <translation>图像效果</translation>
    </message>
</context>
<context>
    <name>WaitingForm</name>
    <message>
        <source>Form</source>
        <translation>请稍候</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>no space is left on the disk</source>
        <translation>磁盘已没有剩余空间</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>its header states no picture size</source>
        <translation>其文件头没有给出图片尺寸</translation>
    </message>
    <message>
        <source>its %1 bytes cannot hold the %2 x %3 pixels its header states</source>
        <translation>它的 %1 字节装不下文件头所写的 %2 x %3 像素</translation>
    </message>
    <message>
        <source>the decoder made %1 x %2 pixels of a picture whose header states %3 x %4</source>
        <translation>文件头写的是 %3 x %4，解码得到的却是 %1 x %2 像素</translation>
    </message>
    <message>
        <source>a JPEG picture holds at most %1 pixels a side; this one is %2 x %3</source>
        <translation>JPEG 图片每边最多 %1 像素，这张是 %2 x %3</translation>
    </message>
</context>
<context>
    <name>CuttingOptionsBox</name>
    <message>
        <source>Cutting options…</source>
        <translation>切割选项…</translation>
    </message>
    <message>
        <source>Passes, kerf, bridges, fill hatching and air assist of outline and CNC jobs</source>
        <translation>轮廓和 CNC 任务的遍数、切缝、连接点、填充排线和气泵辅助</translation>
    </message>
    <message>
        <source>Cutting</source>
        <translation>切割</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>轮廓</translation>
    </message>
    <message>
        <source>Fill (hatched)</source>
        <translation>填充（排线）</translation>
    </message>
    <message>
        <source>Fill and outlines</source>
        <translation>填充和轮廓</translation>
    </message>
    <message>
        <source>Burn</source>
        <translation>雕刻方式</translation>
    </message>
    <message>
        <source>Outlines of every path, the filled shapes hatched, or both</source>
        <translation>雕刻每条路径的轮廓、以排线填充图形，或两者兼有</translation>
    </message>
    <message>
        <source>Passes</source>
        <translation>遍数</translation>
    </message>
    <message>
        <source>Each outline is cut this many times in a row</source>
        <translation>每条轮廓连续切割的次数</translation>
    </message>
    <message>
        <source>Z step (mm)</source>
        <translation>每遍Z下降 (mm)</translation>
    </message>
    <message>
        <source>Laser: Z is lowered by this much at each further pass</source>
        <translation>激光：每多一遍，Z 下降这么多</translation>
    </message>
    <message>
        <source>Step-down (mm)</source>
        <translation>每层下刀 (mm)</translation>
    </message>
    <message>
        <source>CNC: depth of each pass down to the cut height (0: one pass)</source>
        <translation>CNC：每遍下刀深度，直到切割高度（0：一遍）</translation>
    </message>
    <message>
        <source>Kerf (mm)</source>
        <translation>切缝 (mm)</translation>
    </message>
    <message>
        <source>Outlines move outwards by half of it, holes inwards, so parts keep their size</source>
        <translation>外轮廓向外、孔向内偏移其一半，零件保持尺寸</translation>
    </message>
    <message>
        <source>Bridges</source>
        <translation>连接点</translation>
    </message>
    <message>
        <source>Bridges left on each closed outer outline, where the laser is off</source>
        <translation>每条封闭外轮廓上保留的连接点（激光关闭处）</translation>
    </message>
    <message>
        <source>Bridge width (mm)</source>
        <translation>连接点宽度 (mm)</translation>
    </message>
    <message>
        <source>Length of each bridge along the outline</source>
        <translation>每个连接点沿轮廓的长度</translation>
    </message>
    <message>
        <source>Bridge height (mm)</source>
        <translation>连接点高度 (mm)</translation>
    </message>
    <message>
        <source>CNC: the height the tool rises to over a bridge</source>
        <translation>CNC：刀具经过连接点时抬到的高度</translation>
    </message>
    <message>
        <source>Hatch interval (mm)</source>
        <translation>排线间距 (mm)</translation>
    </message>
    <message>
        <source>Distance between the hatch lines of a fill</source>
        <translation>填充排线之间的距离</translation>
    </message>
    <message>
        <source>Hatch angle (°)</source>
        <translation>排线角度 (°)</translation>
    </message>
    <message>
        <source>Angle of the hatch lines (0: along X)</source>
        <translation>排线的角度（0：沿 X）</translation>
    </message>
    <message>
        <source>Cross-hatch</source>
        <translation>交叉排线</translation>
    </message>
    <message>
        <source>A second set of hatch lines at right angles</source>
        <translation>再加一组垂直的排线</translation>
    </message>
    <message>
        <source>Air assist</source>
        <translation>气泵辅助</translation>
    </message>
    <message>
        <source>M8 when the job starts, M9 when it ends</source>
        <translation>任务开始时 M8，结束时 M9</translation>
    </message>
</context>
</TS>
