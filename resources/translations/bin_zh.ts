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
</TS>
