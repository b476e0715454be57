<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Draw</name>
    <message>
        <source>选取文件</source>
        <translation>파일 선택</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>지우다</translation>
    </message>
    <message>
        <source>导出Gcode</source>
        <translation>Gcode 내보내기</translation>
    </message>
    <message>
        <source>预估时间：</source>
        <translation>예상 시간:</translation>
    </message>
    <message>
        <source>开始工作</source>
        <translation>일을 시작하다</translation>
    </message>
    <message>
        <source>暂停工作</source>
        <translation>작업 중단</translation>
    </message>
    <message>
        <source>恢复工作</source>
        <translation>직장 복귀</translation>
    </message>
    <message>
        <source>取消工作</source>
        <translation>작업 취소</translation>
    </message>
    <message>
        <source>轮廓</source>
        <translation>윤곽</translation>
    </message>
    <message>
        <source>灰度</source>
        <translation>그레이 스케일</translation>
    </message>
    <message>
        <source>黑白</source>
        <translation>검정색과 흰색</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>控制</source>
        <translation>제어</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>편집하다</translation>
    </message>
    <message>
        <source>功率：</source>
        <translation>힘:</translation>
    </message>
    <message>
        <source>速度：</source>
        <translation>속도:</translation>
    </message>
    <message>
        <source>图片宽</source>
        <translation>폭</translation>
    </message>
    <message>
        <source>图片高</source>
        <translation>높은</translation>
    </message>
    <message>
        <source>初始化</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>生成图片</source>
        <translation>그림 생성</translation>
    </message>
    <message>
        <source> 大小：</source>
        <translation>크기</translation>
    </message>
    <message>
        <source>图片特效</source>
        <translation>이미지 효과</translation>
    </message>
</context>
<context>
    <name>CPSerialPort</name>
    <message>
        <source>连接</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>분리</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>최신 정보</translation>
    </message>
    <message>
        <source>选择端口:</source>
        <translation>포트 선택 :</translation>
    </message>
</context>
<context>
    <name>AllKindPic</name>
    <message>
        <source>灰度</source>
        <translation>그레이 스케일</translation>
    </message>
</context>
</TS>
