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
    <message>
        <source>Export a G-code file first.</source>
        <translation>먼저 Gcode 파일을 내보내세요.</translation>
    </message>
    <message>
        <source>A job is running or paused; cancel it first.</source>
        <translation>작업이 진행 중이거나 일시 정지되어 있습니다. 먼저 작업을 취소하세요.</translation>
    </message>
    <message>
        <source>File not found: %1</source>
        <translation>파일을 찾을 수 없습니다: %1</translation>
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
    <message>
        <source>Not connected to the machine: choose its port and press Connect.</source>
        <translation>기계에 연결되어 있지 않습니다. 포트를 선택하고 '연결'을 누르십시오.</translation>
    </message>
    <message>
        <source>The port %1 did not open: %2</source>
        <translation>포트 %1을(를) 열 수 없습니다: %2</translation>
    </message>
    <message>
        <source>No serial port is chosen: connect the machine and press Update.</source>
        <translation>선택된 직렬 포트가 없습니다. 기계를 연결하고 '최신 정보'를 누르십시오.</translation>
    </message>
    <message>
        <source>The connection to the machine on %1 was lost: %2</source>
        <translation>%1의 기계와의 연결이 끊어졌습니다: %2</translation>
    </message>
</context>
<context>
    <name>AllKindPic</name>
    <message>
        <source>灰度</source>
        <translation>그레이 스케일</translation>
    </message>
</context>
<context>
    <name>PGraphicsScene</name>
    <message>
        <source>The picture %1 cannot be read (missing, damaged or not a JPEG, PNG or BMP picture); nothing was placed.</source>
        <translation>그림 %1을(를) 읽을 수 없습니다(파일이 없거나 손상되었거나 JPEG, PNG, BMP 그림이 아님). 아무것도 배치하지 않았습니다.</translation>
    </message>
    <message>
        <source>The drawing %1 cannot be read (missing, empty or not a valid SVG document with a size); nothing was placed.</source>
        <translation>도면 %1을(를) 읽을 수 없습니다(파일이 없거나 비어 있거나 크기가 있는 올바른 SVG 문서가 아님). 아무것도 배치하지 않았습니다.</translation>
    </message>
</context>
<context>
    <name>FrontEnd</name>
    <message>
        <source>The job stopped: the machine is not connected.</source>
        <translation>작업이 중지되었습니다. 기계가 연결되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>The job stopped: the machine is not connected any more.</source>
        <translation>작업이 중지되었습니다. 기계 연결이 끊어졌습니다.</translation>
    </message>
    <message>
        <source>The job file %1 cannot be read.</source>
        <translation>작업 파일 %1을(를) 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>The job finished.</source>
        <translation>작업이 끝났습니다.</translation>
    </message>
    <message>
        <source>The job finished with 1 error.</source>
        <translation>작업이 끝났습니다. 오류 1개.</translation>
    </message>
    <message>
        <source>The job finished with %1 errors.</source>
        <translation>작업이 끝났습니다. 오류 %1개.</translation>
    </message>
    <message>
        <source>The machine has not answered for %1 s: the job is paused. Resume to wait again, or cancel the job.</source>
        <translation>기계가 %1초 동안 응답하지 않아 작업을 일시 정지했습니다. 다시 기다리려면 재개하고, 아니면 작업을 취소하십시오.</translation>
    </message>
    <message>
        <source>The machine answered %1 to line %2 of the job: %3</source>
        <translation>기계가 작업의 %2번째 줄에 %1(으)로 응답했습니다: %3</translation>
    </message>
</context>
<context>
    <name>ImgBinaryEdit</name>
    <message>
        <source>Warning</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>Cannot write the working picture %1: %2</source>
        <translation>작업 그림 %1을(를) 쓸 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>JobExport</name>
    <message>
        <source>no space is left on the disk</source>
        <translation>디스크에 남은 공간이 없습니다</translation>
    </message>
    <message>
        <source>the file could not be written completely</source>
        <translation>파일을 끝까지 쓰지 못했습니다</translation>
    </message>
</context>
</TS>
