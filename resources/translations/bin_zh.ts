<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ImgBinaryEdit</name>
    <message>
        <source>Form</source>
        <translation>图像预览</translation>
    </message>
</context>
</TS>
