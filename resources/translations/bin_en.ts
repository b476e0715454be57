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
        <translation>Export Gcode</translation>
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
        <translation>Recover</translation>
    </message>
    <message>
        <source>取消工作</source>
        <translation>Cancle</translation>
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
        <translation>BlackWhite</translation>
    </message>
    <message>
        <source>机械复位</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>发送Gcode</source>
        <translation>Send Gcode</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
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
        <translation>Power</translation>
    </message>
    <message>
        <source>速度：</source>
        <translation>Speed</translation>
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
        <translation>Param Init</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Param Save</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Param Add</translation>
    </message>
    <message>
        <source>激光开指令</source>
        <translation>Laser On Cmd</translation>
    </message>
    <message>
        <source>激光关指令</source>
        <translation>Laser Off Cmd</translation>
    </message>
    <message>
        <source>CNC电机开指令</source>
        <translation>CNC On Cmd</translation>
    </message>
    <message>
        <source>CNC电机关指令</source>
        <translation>CNC Off Cmd</translation>
    </message>
    <message>
        <source>CNC空走Z高度</source>
        <translation>CNC Travel Z</translation>
    </message>
    <message>
        <source>CNC雕刻Z高度</source>
        <translation>CNC Print Z</translation>
    </message>
    <message>
        <source>机器运动（用于预估时间）</source>
        <translation>Machine motion (for the estimate)</translation>
    </message>
    <message>
        <source>最大速度 mm/min</source>
        <translation>Max rate mm/min</translation>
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
        <translation>Laser/Cnc speed</translation>
    </message>
    <message>
        <source>导入Gccode头</source>
        <translation>Load Gcode Head</translation>
    </message>
    <message>
        <source>导入Gcode尾</source>
        <translation>Load Gcode End</translation>
    </message>
    <message>
        <source>生成图片</source>
        <translation>Picture Product</translation>
    </message>
    <message>
        <source> 大小：</source>
        <translation>Pix:</translation>
    </message>
    <message>
        <source>生成二维码</source>
        <translation>QRcode Product</translation>
    </message>
    <message>
        <source>图片特效</source>
        <translation>Image Effects</translation>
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
        <translation>Image Threadhold</translation>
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
</context>
<context>
    <name>AllKindPic</name>
    <message>
        <source>Form</source>
        <translation>Image Process</translation>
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
        <translation>Can't creat file</translation>
    </message>
</context>
</TS>
