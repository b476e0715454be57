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
</context>
<context>
    <name>JobExport</name>
    <message>
        <source>no space is left on the disk</source>
        <translation>磁盘已没有剩余空间</translation>
    </message>
    <message>
        <source>the file could not be written completely</source>
        <translation>文件未能完整写入</translation>
    </message>
</context>
</TS>
