<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Draw</name>
    <message>
        <source>机器运动（用于预估时间）</source>
        <translation>기계 동작(예상 시간용)</translation>
    </message>
    <message>
        <source>最大速度 mm/min</source>
        <translation>최대 속도 mm/min</translation>
    </message>
    <message>
        <source>加速度 mm/s²</source>
        <translation>가속도 mm/s²</translation>
    </message>
    <message>
        <source>拐角偏差 mm</source>
        <translation>코너 편차 mm</translation>
    </message>
    <message>
        <source>选取文件</source>
        <translation>파일 선택</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>导出Gcode</source>
        <translation>G-code 내보내기</translation>
    </message>
    <message>
        <source>预估时间：</source>
        <translation>예상 시간:</translation>
    </message>
    <message>
        <source>开始工作</source>
        <translation>작업 시작</translation>
    </message>
    <message>
        <source>暂停工作</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>恢复工作</source>
        <translation>작업 재개</translation>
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
        <translation>흑백</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>기계</translation>
    </message>
    <message>
        <source>控制</source>
        <translation>제어</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>功率：</source>
        <translation>출력:</translation>
    </message>
    <message>
        <source>速度：</source>
        <translation>속도:</translation>
    </message>
    <message>
        <source>图片宽</source>
        <translation>너비</translation>
    </message>
    <message>
        <source>图片高</source>
        <translation>높이</translation>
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
        <translation>크기:</translation>
    </message>
    <message>
        <source>图片特效</source>
        <translation>이미지 효과...</translation>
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
    <message>
        <source>激光</source>
        <translation>레이저</translation>
    </message>
    <message>
        <source>机械复位</source>
        <translation>원점 복귀</translation>
    </message>
    <message>
        <source>发送Gcode</source>
        <translation>G-code 보내기</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>自有格式</source>
        <translation>자체 형식</translation>
    </message>
    <message>
        <source>导入Gcode尾</source>
        <translation>G-code 끝부분 불러오기</translation>
    </message>
    <message>
        <source>导入Gccode头</source>
        <translation>G-code 머리 불러오기</translation>
    </message>
    <message>
        <source>激光开指令</source>
        <translation>레이저 켜기 명령</translation>
    </message>
    <message>
        <source>激光关指令</source>
        <translation>레이저 끄기 명령</translation>
    </message>
    <message>
        <source>CNC电机开指令</source>
        <translation>스핀들 켜기 명령</translation>
    </message>
    <message>
        <source>CNC电机关指令</source>
        <translation>스핀들 끄기 명령</translation>
    </message>
    <message>
        <source>CNC空走Z高度</source>
        <translation>CNC 이동 Z 높이</translation>
    </message>
    <message>
        <source>CNC雕刻Z高度</source>
        <translation>CNC 가공 Z 높이</translation>
    </message>
    <message>
        <source>空走速度</source>
        <translation>이동 속도</translation>
    </message>
    <message>
        <source>雕刻速度</source>
        <translation>조각 속도</translation>
    </message>
    <message>
        <source>生成二维码</source>
        <translation>QR 코드 생성</translation>
    </message>
    <message>
        <source>路径预览</source>
        <translation>경로 미리보기</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>배치</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Gcode Header</source>
        <translation>G-code 머리</translation>
    </message>
    <message>
        <source>Gcode Footer</source>
        <translation>G-code 끝부분</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <source>打开图片或图形(&amp;O)...</source>
        <translation>그림 또는 도면 열기(&amp;O)...</translation>
    </message>
    <message>
        <source>最近打开(&amp;R)</source>
        <translation>최근 파일(&amp;R)</translation>
    </message>
    <message>
        <source>保存Gcode(&amp;S)</source>
        <translation>G-code 저장(&amp;S)</translation>
    </message>
    <message>
        <source>导出Gcode(&amp;E)...</source>
        <translation>G-code 내보내기(&amp;E)...</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>끝내기(&amp;Q)</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>편집(&amp;E)</translation>
    </message>
    <message>
        <source>删除图片(&amp;D)</source>
        <translation>그림 삭제(&amp;D)</translation>
    </message>
    <message>
        <source>机器(&amp;M)</source>
        <translation>기계(&amp;M)</translation>
    </message>
    <message>
        <source>机器设置(&amp;S)</source>
        <translation>기계 설정(&amp;S)</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>도움말(&amp;H)</translation>
    </message>
    <message>
        <source>使用帮助(&amp;H)</source>
        <translation>사용 도움말(&amp;H)</translation>
    </message>
    <message>
        <source>关于 Kestrova(&amp;A)</source>
        <translation>Kestrova 정보(&amp;A)</translation>
    </message>
    <message>
        <source>关于 Qt</source>
        <translation>Qt 정보</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>실행 취소</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>다시 실행</translation>
    </message>
    <message>
        <source>使用帮助</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>关于 Kestrova</source>
        <translation>Kestrova 정보</translation>
    </message>
    <message>
        <source>1. 打开或拖入一张图片或 SVG 图形（Ctrl+O）。
2. 在阈值窗口中选择黑白分界，然后按“完成”。
3. 在工作区拖动图片来移动它，拖动右下角来缩放它，或输入宽、高、X、Y（毫米）。
4. 选择轮廓、灰度或黑白，以及功率和速度（或一种材料）。
5. 导出 Gcode（Ctrl+E）；日志给出文件位置和预估时间，“路径预览”显示刀路。

快捷键：Ctrl+O 打开，Ctrl+S 保存 Gcode，Ctrl+E 导出，Ctrl+Z 撤销，Ctrl+Shift+Z 重做，Delete 删除图片，Ctrl+Q 退出，F1 帮助。</source>
        <translation>1. 그림이나 SVG 도면을 열거나 끌어다 놓습니다(Ctrl+O).
2. 임계값 창에서 흑백을 나눌 값을 고르고 완료를 누릅니다.
3. 작업 영역에서 그림을 끌어 옮기고 오른쪽 아래 모서리를 끌어 크기를 바꾸거나, 너비, 높이, X, Y(mm)를 입력합니다.
4. 윤곽, 그레이 스케일 또는 흑백과 출력, 속도(또는 재료)를 고릅니다.
5. G-code를 내보냅니다(Ctrl+E). 로그에 파일 위치와 예상 시간이 나오고, 경로 미리보기가 태울 경로를 보여 줍니다.

단축키: Ctrl+O 열기, Ctrl+S G-code 저장, Ctrl+E 내보내기, Ctrl+Z 실행 취소, Ctrl+Shift+Z 다시 실행, Delete 그림 삭제, Ctrl+Q 끝내기, F1 도움말.</translation>
    </message>
    <message>
        <source>Kestrova V1.0.1
为业余激光雕刻机准备图片并生成 Gcode。
使用 Qt %1。</source>
        <translation>Kestrova V1.0.1
취미용 레이저 조각기를 위해 그림을 준비하고 G-code를 만듭니다.
Qt %1 사용.</translation>
    </message>
    <message>
        <source>打开一张图片（JPEG、PNG、BMP、WebP、TIFF、GIF）或 SVG 图形（Ctrl+O）</source>
        <translation>그림(JPEG, PNG, BMP, WebP, TIFF, GIF)이나 SVG 도면을 엽니다(Ctrl+O)</translation>
    </message>
    <message>
        <source>从工作区删除图片及其工作文件（可以撤销，Ctrl+Z）</source>
        <translation>작업 영역에서 그림과 작업 파일을 지웁니다(Ctrl+Z로 되돌릴 수 있음)</translation>
    </message>
    <message>
        <source>把工作区上的图片写成 Gcode 文件，并给出预估时间（Ctrl+E）</source>
        <translation>배치한 그림을 G-code 파일로 쓰고 작업 시간을 예상합니다(Ctrl+E)</translation>
    </message>
    <message>
        <source>把图片描成轮廓线，沿线条雕刻</source>
        <translation>그림을 윤곽선으로 따라 그려 선을 따라 태웁니다</translation>
    </message>
    <message>
        <source>按灰度逐行雕刻：越暗功率越高</source>
        <translation>회색조로 한 줄씩 조각합니다: 어두울수록 출력이 높습니다</translation>
    </message>
    <message>
        <source>按黑白逐行雕刻：只烧黑色部分</source>
        <translation>흑백으로 한 줄씩 조각합니다: 검은 부분만 태웁니다</translation>
    </message>
    <message>
        <source>用 CNC 主轴沿轮廓加工</source>
        <translation>CNC 스핀들로 윤곽을 따라 가공합니다</translation>
    </message>
    <message>
        <source>用激光雕刻</source>
        <translation>레이저로 태웁니다</translation>
    </message>
    <message>
        <source>激光功率，最大功率的百分比</source>
        <translation>레이저 출력(최대 출력의 백분율)</translation>
    </message>
    <message>
        <source>雕刻速度，百分比</source>
        <translation>조각 속도(백분율)</translation>
    </message>
    <message>
        <source>图片的宽度（毫米）；按回车后高度按比例改变</source>
        <translation>그림의 너비(mm). Enter를 누르면 높이가 비율에 맞게 바뀝니다</translation>
    </message>
    <message>
        <source>图片的高度（毫米）；按回车后宽度按比例改变</source>
        <translation>그림의 높이(mm). Enter를 누르면 너비가 비율에 맞게 바뀝니다</translation>
    </message>
    <message>
        <source>图片左下角到工作区左边的距离（毫米，机器 X）；按回车移动图片</source>
        <translation>그림 왼쪽 아래 모서리에서 작업 영역 왼쪽 가장자리까지의 거리(mm, 기계 X). Enter를 누르면 옮깁니다</translation>
    </message>
    <message>
        <source>图片左下角到工作区下边的距离（毫米，机器 Y）；按回车移动图片</source>
        <translation>그림 왼쪽 아래 모서리에서 작업 영역 아래 가장자리까지의 거리(mm, 기계 Y). Enter를 누르면 옮깁니다</translation>
    </message>
    <message>
        <source>材料预设：选择一种材料来设置功率和速度，或输入新名称后按“添加”</source>
        <translation>재료 프리셋: 고르면 출력과 속도가 설정됩니다. 새 이름을 입력하고 추가를 누를 수도 있습니다</translation>
    </message>
    <message>
        <source>把所选材料的功率和速度恢复为最初的值</source>
        <translation>선택한 재료의 출력과 속도를 처음 값으로 되돌립니다</translation>
    </message>
    <message>
        <source>把当前的功率和速度保存到所选材料</source>
        <translation>현재 출력과 속도를 선택한 재료에 저장합니다</translation>
    </message>
    <message>
        <source>用框中输入的名称和当前的功率、速度添加一种材料</source>
        <translation>상자에 입력한 이름과 현재 출력, 속도로 재료를 추가합니다</translation>
    </message>
    <message>
        <source>删除框中名称的材料</source>
        <translation>상자에 있는 이름의 재료를 삭제합니다</translation>
    </message>
    <message>
        <source>导出文件的 Gcode 格式：自有格式，或 grbl 1.1 激光模式</source>
        <translation>내보낼 파일의 G-code 형식: 자체 형식 또는 grbl 1.1 레이저 모드</translation>
    </message>
    <message>
        <source>每个轴的最大速度，用于预估时间（grbl 的 $110、$111）</source>
        <translation>각 축의 최대 속도, 예상 시간용(grbl의 $110, $111)</translation>
    </message>
    <message>
        <source>每个轴的加速度，用于预估时间（grbl 的 $120、$121）</source>
        <translation>각 축의 가속도, 예상 시간용(grbl의 $120, $121)</translation>
    </message>
    <message>
        <source>拐角偏差，决定过拐角的速度（grbl 的 $11）</source>
        <translation>코너 편차: 모서리를 지나는 속도를 정합니다(grbl의 $11)</translation>
    </message>
    <message>
        <source>文字图片的字体</source>
        <translation>글자 그림의 글꼴</translation>
    </message>
    <message>
        <source>文字图片的字号（像素）</source>
        <translation>글자 그림의 글자 크기(픽셀)</translation>
    </message>
    <message>
        <source>要做成图片或二维码的文字</source>
        <translation>그림이나 QR 코드로 만들 글자</translation>
    </message>
    <message>
        <source>把文字做成图片，交给阈值窗口</source>
        <translation>글자를 그림으로 만들어 임계값 창으로 보냅니다</translation>
    </message>
    <message>
        <source>把文字做成二维码，以黑白方式直接放到工作区</source>
        <translation>글자를 QR 코드로 만들어 흑백으로 바로 배치합니다</translation>
    </message>
    <message>
        <source>对当前图片使用素描、点状、抖动等效果</source>
        <translation>현재 그림에 스케치, 점묘, 디더링 효과를 줍니다</translation>
    </message>
    <message>
        <source>把上次导出的文件发送给机器</source>
        <translation>마지막으로 내보낸 파일을 기계로 보냅니다</translation>
    </message>
    <message>
        <source>暂停正在进行的工作（激光关闭）</source>
        <translation>진행 중인 작업을 일시 정지합니다(레이저 꺼짐)</translation>
    </message>
    <message>
        <source>继续暂停的工作</source>
        <translation>일시 정지한 작업을 계속합니다</translation>
    </message>
    <message>
        <source>取消工作并让机器回到原点</source>
        <translation>작업을 취소하고 기계를 원점으로 보냅니다</translation>
    </message>
    <message>
        <source>沿 X 轴移动所选的步长</source>
        <translation>선택한 거리만큼 X축으로 움직입니다</translation>
    </message>
    <message>
        <source>沿 X 轴反方向移动所选的步长</source>
        <translation>선택한 거리만큼 X축 반대로 움직입니다</translation>
    </message>
    <message>
        <source>沿 Y 轴移动所选的步长</source>
        <translation>선택한 거리만큼 Y축으로 움직입니다</translation>
    </message>
    <message>
        <source>沿 Y 轴反方向移动所选的步长</source>
        <translation>선택한 거리만큼 Y축 반대로 움직입니다</translation>
    </message>
    <message>
        <source>让机器回到原点</source>
        <translation>기계를 원점으로 보냅니다</translation>
    </message>
    <message>
        <source>发给机器的一行 Gcode，按回车发送</source>
        <translation>기계로 보낼 G-code 한 줄. Enter를 누르면 보냅니다</translation>
    </message>
    <message>
        <source>发给机器的一行 Gcode</source>
        <translation>기계로 보낼 G-code 한 줄</translation>
    </message>
    <message>
        <source>把这一行 Gcode 发送给机器</source>
        <translation>이 G-code 줄을 기계로 보냅니다</translation>
    </message>
    <message>
        <source>每次移动 0.1 毫米</source>
        <translation>0.1mm씩 움직입니다</translation>
    </message>
    <message>
        <source>每次移动 1 毫米</source>
        <translation>1mm씩 움직입니다</translation>
    </message>
    <message>
        <source>每次移动 10 毫米</source>
        <translation>10mm씩 움직입니다</translation>
    </message>
    <message>
        <source>选择一个 Gcode 文件作为文件尾</source>
        <translation>G-code 파일을 끝부분으로 고릅니다</translation>
    </message>
    <message>
        <source>选择一个 Gcode 文件作为文件头</source>
        <translation>G-code 파일을 머리로 고릅니다</translation>
    </message>
    <message>
        <source>用上次导出文件的刀路代替工作区显示（滚轮缩放，拖动平移）</source>
        <translation>마지막으로 내보낸 파일의 경로를 작업 영역 대신 보여 줍니다(휠로 확대, 끌어서 이동)</translation>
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
    <message>
        <source>Form</source>
        <translation>이미지 효과</translation>
    </message>
    <message>
        <source>图片特效:</source>
        <translation>효과:</translation>
    </message>
    <message>
        <source>素描</source>
        <translation>스케치</translation>
    </message>
    <message>
        <source>点状</source>
        <translation>점묘</translation>
    </message>
    <message>
        <source>抖动</source>
        <translation>디더링</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>반지름</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>개수</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>적용</translation>
    </message>
    <message>
        <source>确认并退出</source>
        <translation>사용하고 닫기</translation>
    </message>
    <message>
        <source>选择效果</source>
        <translation>효과를 고릅니다</translation>
    </message>
    <message>
        <source>对图片使用所选的效果</source>
        <translation>고른 효과를 그림에 적용합니다</translation>
    </message>
    <message>
        <source>使用结果作为工作的图片，并关闭窗口</source>
        <translation>결과를 작업 그림으로 쓰고 창을 닫습니다</translation>
    </message>
    <message>
        <source>点的半径</source>
        <translation>점의 반지름</translation>
    </message>
    <message>
        <source>点的数量</source>
        <translation>점의 개수</translation>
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
    <message>
        <source>Preview Area</source>
        <translation>미리보기 영역</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>배치</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>이동</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>크기 조정</translation>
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
    <message>
        <source>%1 is written for the dialect %2 (line %3: %4), but the machine speaks %5: export the job again with the dialect %5.</source>
        <translation>%1은(는) %2 방언으로 쓴 파일입니다 (%3번째 줄: %4). 기계는 %5을(를) 씁니다. %5 방언으로 작업을 다시 내보내십시오.</translation>
    </message>
    <message>
        <source>The machine is in alarm: unlock it ($X) or home it ($H) before the job.</source>
        <translation>기계가 경보 상태입니다. 작업 전에 잠금을 해제($X)하거나 원점 복귀($H)하십시오.</translation>
    </message>
    <message>
        <source>%1 is a laser job, but grbl's laser mode is off ($32=0): the laser would burn on every travel. Switch laser mode on ($32=1) first.</source>
        <translation>%1은(는) 레이저 작업이지만 grbl의 레이저 모드가 꺼져 있습니다 ($32=0). 이동할 때마다 레이저가 태웁니다. 먼저 레이저 모드를 켜십시오 ($32=1).</translation>
    </message>
    <message>
        <source>The machine has not reported idle for %1 s after the job's last line.</source>
        <translation>작업의 마지막 줄 뒤 %1초 동안 기계가 대기 상태를 알리지 않았습니다.</translation>
    </message>
    <message>
        <source>%1; the job is stopped and the laser is off.</source>
        <translation>%1; 작업을 중지했고 레이저가 꺼졌습니다.</translation>
    </message>
    <message>
        <source>The job is paused: continue it, or stop it.</source>
        <translation>작업이 일시 정지되었습니다. 계속하거나 중지하십시오.</translation>
    </message>
    <message>
        <source>The machine is in alarm: unlock it ($X) or home it ($H) before the frame.</source>
        <translation>기계가 경보 상태입니다. 테두리 전에 잠금을 해제($X)하거나 원점 복귀($H)하십시오.</translation>
    </message>
    <message>
        <source>Unlock the machine ($X) or home it ($H) before the next job.</source>
        <translation>다음 작업 전에 기계의 잠금을 해제($X)하거나 원점 복귀($H)하십시오.</translation>
    </message>
    <message>
        <source>Home the machine ($H) before the next job (or unlock it with $X).</source>
        <translation>다음 작업 전에 기계를 원점 복귀($H)하십시오 (또는 $X로 잠금 해제).</translation>
    </message>
    <message>
        <source>The machine raised %1: %2.</source>
        <translation>기계가 %1 경보를 냈습니다: %2.</translation>
    </message>
    <message>
        <source>The job is stopped and the laser is off.</source>
        <translation>작업을 중지했고 레이저가 꺼졌습니다.</translation>
    </message>
    <message>
        <source>The machine restarted during the job: the job is stopped.</source>
        <translation>작업 중에 기계가 다시 시작되었습니다. 작업을 중지했습니다.</translation>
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
    <message>
        <source>Form</source>
        <translation>이미지 임계값</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>在此阈值下没有深色部分：请把滑块向右移动。</source>
        <translation>이 임계값에서는 어두운 부분이 없습니다. 슬라이더를 오른쪽으로 옮기세요.</translation>
    </message>
    <message>
        <source>装载</source>
        <translation>불러오기</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>그림 저장</translation>
    </message>
    <message>
        <source>用这个阈值写出黑白图片，放到工作区</source>
        <translation>이 임계값으로 흑백 그림을 만들어 배치합니다</translation>
    </message>
    <message>
        <source>阈值：灰度不高于此值的像素变黑</source>
        <translation>임계값: 이 값보다 밝지 않은 픽셀이 검게 됩니다</translation>
    </message>
</context>
<context>
    <name>WaitingForm</name>
    <message>
        <source>Form</source>
        <translation>잠시 기다려 주세요</translation>
    </message>
    <message>
        <source>正在...,请等待</source>
        <translation>작업 중입니다. 잠시 기다려 주세요...</translation>
    </message>
</context>
<context>
    <name>Bitmap2Gcode</name>
    <message>
        <source>提示</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>无法创建文件</source>
        <translation>파일을 만들 수 없습니다</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>파일 %1을(를) 쓸 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <source>no space is left on the disk</source>
        <translation>디스크에 남은 공간이 없습니다</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>its header states no picture size</source>
        <translation>헤더에 그림 크기가 없습니다</translation>
    </message>
    <message>
        <source>its %1 bytes cannot hold the %2 x %3 pixels its header states</source>
        <translation>%1바이트로는 헤더에 적힌 %2 x %3 픽셀을 담을 수 없습니다</translation>
    </message>
    <message>
        <source>the decoder made %1 x %2 pixels of a picture whose header states %3 x %4</source>
        <translation>헤더에는 %3 x %4인데 디코더가 %1 x %2 픽셀을 만들었습니다</translation>
    </message>
    <message>
        <source>a JPEG picture holds at most %1 pixels a side; this one is %2 x %3</source>
        <translation>JPEG 그림은 한 변이 최대 %1픽셀인데 이 그림은 %2 x %3입니다</translation>
    </message>
</context>
<context>
    <name>GrblMessages</name>
    <message>
        <source>a limit switch was hit; the machine stopped at once and its position is probably lost</source>
        <translation>리밋 스위치에 닿았습니다. 기계가 즉시 멈췄고 위치를 잃었을 가능성이 큽니다</translation>
    </message>
    <message>
        <source>a move would leave the machine's travel (soft limit); the move was not made and the position is kept</source>
        <translation>이동이 기계의 행정을 벗어납니다 (소프트 리밋). 이동하지 않았고 위치는 유지됩니다</translation>
    </message>
    <message>
        <source>the machine was reset while moving; its position is probably lost</source>
        <translation>움직이는 중에 기계가 리셋되었습니다. 위치를 잃었을 가능성이 큽니다</translation>
    </message>
    <message>
        <source>probing failed: the probe was not in its expected state before the cycle</source>
        <translation>프로빙 실패: 사이클 전에 프로브가 예상한 상태가 아니었습니다</translation>
    </message>
    <message>
        <source>probing failed: the probe touched nothing within the programmed travel</source>
        <translation>프로빙 실패: 설정한 거리 안에서 프로브가 아무것도 닿지 않았습니다</translation>
    </message>
    <message>
        <source>homing failed: the machine was reset during the homing cycle</source>
        <translation>원점 복귀 실패: 원점 복귀 중에 기계가 리셋되었습니다</translation>
    </message>
    <message>
        <source>homing failed: the safety door was opened during the homing cycle</source>
        <translation>원점 복귀 실패: 원점 복귀 중에 안전문이 열렸습니다</translation>
    </message>
    <message>
        <source>homing failed: the limit switch stayed pressed after pulling off (check the pull-off distance and the wiring)</source>
        <translation>원점 복귀 실패: 물러난 뒤에도 리밋 스위치가 눌려 있습니다 (물러나는 거리와 배선을 확인하십시오)</translation>
    </message>
    <message>
        <source>homing failed: no limit switch was found within the search distance</source>
        <translation>원점 복귀 실패: 찾는 거리 안에서 리밋 스위치를 찾지 못했습니다</translation>
    </message>
    <message>
        <source>homing failed: the second switch of a dual axis was not found</source>
        <translation>원점 복귀 실패: 이중 축의 두 번째 스위치를 찾지 못했습니다</translation>
    </message>
    <message>
        <source>a word has no letter</source>
        <translation>단어에 문자가 없습니다</translation>
    </message>
    <message>
        <source>a number is missing or badly written</source>
        <translation>숫자가 없거나 잘못 쓰였습니다</translation>
    </message>
    <message>
        <source>unknown '$' command</source>
        <translation>알 수 없는 '$' 명령</translation>
    </message>
    <message>
        <source>a negative value where a positive one is needed</source>
        <translation>양수가 필요한 곳에 음수가 있습니다</translation>
    </message>
    <message>
        <source>homing is not enabled in the settings ($22)</source>
        <translation>설정에서 원점 복귀가 켜져 있지 않습니다 ($22)</translation>
    </message>
    <message>
        <source>the step pulse must be longer than 3 microseconds</source>
        <translation>스텝 펄스는 3마이크로초보다 길어야 합니다</translation>
    </message>
    <message>
        <source>the stored settings could not be read and were reset to the defaults</source>
        <translation>저장된 설정을 읽지 못해 기본값으로 되돌렸습니다</translation>
    </message>
    <message>
        <source>this '$' command works only while the machine is idle</source>
        <translation>이 '$' 명령은 기계가 대기 중일 때만 됩니다</translation>
    </message>
    <message>
        <source>G-code is locked while the machine is in alarm or jogging (unlock with $X or home with $H)</source>
        <translation>기계가 경보나 조그 중일 때는 G-code가 잠깁니다 ($X로 잠금 해제하거나 $H로 원점 복귀)</translation>
    </message>
    <message>
        <source>soft limits need homing to be enabled</source>
        <translation>소프트 리밋을 쓰려면 원점 복귀를 켜야 합니다</translation>
    </message>
    <message>
        <source>the line is too long and was not run</source>
        <translation>줄이 너무 길어 실행하지 않았습니다</translation>
    </message>
    <message>
        <source>the setting asks for a step rate above what the machine can do</source>
        <translation>설정이 기계가 낼 수 있는 스텝 속도보다 높습니다</translation>
    </message>
    <message>
        <source>the safety door is open</source>
        <translation>안전문이 열려 있습니다</translation>
    </message>
    <message>
        <source>a stored line is too long</source>
        <translation>저장된 줄이 너무 깁니다</translation>
    </message>
    <message>
        <source>the jog would leave the machine's travel and was ignored</source>
        <translation>조그가 기계의 행정을 벗어나 무시했습니다</translation>
    </message>
    <message>
        <source>a jog line without '=' or with G-code a jog does not allow</source>
        <translation>'='가 없거나 조그에서 쓸 수 없는 G-code가 있는 조그 줄입니다</translation>
    </message>
    <message>
        <source>laser mode needs a PWM output</source>
        <translation>레이저 모드에는 PWM 출력이 필요합니다</translation>
    </message>
    <message>
        <source>an unsupported or invalid G-code command</source>
        <translation>지원하지 않거나 잘못된 G-code 명령</translation>
    </message>
    <message>
        <source>two commands of the same modal group on one line</source>
        <translation>한 줄에 같은 모달 그룹의 명령이 두 개 있습니다</translation>
    </message>
    <message>
        <source>no feed rate is set (an F word is missing or 0)</source>
        <translation>이송 속도가 설정되지 않았습니다 (F가 없거나 0입니다)</translation>
    </message>
    <message>
        <source>a command needs a whole number</source>
        <translation>명령에 정수가 필요합니다</translation>
    </message>
    <message>
        <source>two commands on one line both need the axis words</source>
        <translation>한 줄의 두 명령이 모두 축 단어를 필요로 합니다</translation>
    </message>
    <message>
        <source>a word appears twice on the line</source>
        <translation>한 줄에 같은 단어가 두 번 있습니다</translation>
    </message>
    <message>
        <source>a command needs axis words and the line has none</source>
        <translation>명령에 축 단어가 필요하지만 줄에 없습니다</translation>
    </message>
    <message>
        <source>the line number N is outside 1 to 9,999,999</source>
        <translation>줄 번호 N이 1에서 9,999,999 밖에 있습니다</translation>
    </message>
    <message>
        <source>a command misses its P or L word</source>
        <translation>명령에 P 또는 L 단어가 없습니다</translation>
    </message>
    <message>
        <source>only the work coordinate systems G54 to G59 are supported</source>
        <translation>작업 좌표계는 G54에서 G59까지만 됩니다</translation>
    </message>
    <message>
        <source>G53 needs G0 or G1 to be active</source>
        <translation>G53에는 G0 또는 G1이 켜져 있어야 합니다</translation>
    </message>
    <message>
        <source>axis words left over while G80 cancels motion</source>
        <translation>G80이 움직임을 취소하는데 축 단어가 남아 있습니다</translation>
    </message>
    <message>
        <source>an arc without axis words in its plane</source>
        <translation>평면 안의 축 단어가 없는 원호</translation>
    </message>
    <message>
        <source>the move's target is invalid (an impossible arc, or a probe target where the machine already is)</source>
        <translation>이동 목표가 잘못되었습니다 (불가능한 원호, 또는 기계가 이미 있는 곳을 향한 프로브)</translation>
    </message>
    <message>
        <source>an arc by radius cannot be drawn with these numbers</source>
        <translation>이 숫자로는 반지름 원호를 그릴 수 없습니다</translation>
    </message>
    <message>
        <source>an arc by centre misses its I/J/K offset in the plane</source>
        <translation>중심 원호에 평면의 I/J/K 오프셋이 없습니다</translation>
    </message>
    <message>
        <source>a word on the line is used by no command</source>
        <translation>줄의 단어를 쓰는 명령이 없습니다</translation>
    </message>
    <message>
        <source>the tool length offset can only move its configured axis</source>
        <translation>공구 길이 보정은 설정된 축만 움직일 수 있습니다</translation>
    </message>
    <message>
        <source>the tool number is too large</source>
        <translation>공구 번호가 너무 큽니다</translation>
    </message>
    <message>
        <source>alarm %1, which this program does not know</source>
        <translation>이 프로그램이 모르는 경보 %1</translation>
    </message>
    <message>
        <source>error %1, which this program does not know</source>
        <translation>이 프로그램이 모르는 오류 %1</translation>
    </message>
</context>
<context>
    <name>MachinePanel</name>
    <message>
        <source>Frame</source>
        <translation>테두리</translation>
    </message>
    <message>
        <source>Trace the placed artwork's frame on the machine, and return to the start</source>
        <translation>배치한 작품의 테두리를 기계로 그린 뒤 시작점으로 돌아갑니다</translation>
    </message>
    <message>
        <source>Send file...</source>
        <translation>파일 보내기...</translation>
    </message>
    <message>
        <source>Stream any G-code file to the machine</source>
        <translation>아무 G-code 파일이나 기계로 보냅니다</translation>
    </message>
    <message>
        <source>Resume at line</source>
        <translation>이 줄에서 재개</translation>
    </message>
    <message>
        <source>Start the stopped job again at this line of its file, with the laser off until there</source>
        <translation>멈춘 작업을 파일의 이 줄부터 다시 시작합니다. 그곳까지는 레이저가 꺼져 있습니다</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>잠금 해제</translation>
    </message>
    <message>
        <source>Clear grbl's alarm lock ($X)</source>
        <translation>grbl의 경보 잠금을 해제합니다 ($X)</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>원점 복귀</translation>
    </message>
    <message>
        <source>Run grbl's homing cycle ($H)</source>
        <translation>grbl의 원점 복귀 동작을 실행합니다 ($H)</translation>
    </message>
    <message>
        <source>%1  X %2  Y %3  F %4</source>
        <translation>%1  X %2  Y %3  F %4</translation>
    </message>
    <message>
        <source>%1 of %2 lines (%3%)</source>
        <translation>%2줄 중 %1줄 (%3%)</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1줄</translation>
    </message>
    <message>
        <source>, %1 elapsed</source>
        <translation>, %1 경과</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, 약 %1 남음</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>대기</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>실행</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>Jog</source>
        <translation>조그</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>경보</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>안전문</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>점검</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>절전</translation>
    </message>
</context>
<context>
    <name>RasterSettingsPanel</name>
    <message>
        <source>Raster settings</source>
        <translation>래스터 설정</translation>
    </message>
    <message>
        <source>Raster...</source>
        <translation>래스터...</translation>
    </message>
    <message>
        <source>Dither, brightness, row interval, overscan, scan offset and feeds of raster jobs</source>
        <translation>래스터 작업의 디더링, 밝기, 줄 간격, 오버스캔, 스캔 오프셋과 속도</translation>
    </message>
    <message>
        <source>Raster</source>
        <translation>래스터</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>디더링</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>대비</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>감마</translation>
    </message>
    <message>
        <source>Overscan</source>
        <translation>오버스캔</translation>
    </message>
    <message>
        <source>Scan offset</source>
        <translation>스캔 오프셋</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>가공 속도</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>이동 속도</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>임계값</translation>
    </message>
    <message>
        <source>Floyd-Steinberg</source>
        <translation>Floyd-Steinberg 오차 확산</translation>
    </message>
    <message>
        <source>Jarvis-Judice-Ninke</source>
        <translation>Jarvis-Judice-Ninke 오차 확산</translation>
    </message>
    <message>
        <source>Stucki</source>
        <translation>Stucki 오차 확산</translation>
    </message>
    <message>
        <source>Atkinson</source>
        <translation>Atkinson 오차 확산</translation>
    </message>
    <message>
        <source>Sierra</source>
        <translation>Sierra 오차 확산</translation>
    </message>
    <message>
        <source>Bayer 8 x 8</source>
        <translation>Bayer 8 x 8 순서 디더링</translation>
    </message>
    <message>
        <source>Halftone</source>
        <translation>하프톤</translation>
    </message>
    <message>
        <source>Line interval</source>
        <translation>줄 간격</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>lines/mm</source>
        <translation>줄/mm</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>Burn every row left to right</source>
        <translation>모든 줄을 왼쪽에서 오른쪽으로 새기기</translation>
    </message>
    <message>
        <source>Calibrate...</source>
        <translation>보정...</translation>
    </message>
    <message>
        <source>As it will burn...</source>
        <translation>새겨질 모습...</translation>
    </message>
    <message>
        <source>How a black/white job turns grays into dots; any but the threshold dithers at the burn resolution</source>
        <translation>흑백 작업이 회색을 점으로 바꾸는 방법. 임계값 외의 방식은 새길 해상도로 디더링합니다</translation>
    </message>
    <message>
        <source>Lightens (or darkens) the picture before the threshold or the dither</source>
        <translation>임계값이나 디더링 전에 그림을 밝게(또는 어둡게) 합니다</translation>
    </message>
    <message>
        <source>Spreads the grays from the middle, or pulls them towards it</source>
        <translation>회색을 가운데에서 벌리거나 가운데로 모읍니다</translation>
    </message>
    <message>
        <source>Above 1 the middle grays get lighter, below 1 darker</source>
        <translation>1보다 크면 중간 회색이 밝아지고, 작으면 어두워집니다</translation>
    </message>
    <message>
        <source>Rows at this spacing instead of the picture's pixels; the picture is resampled to it</source>
        <translation>그림의 픽셀 대신 이 간격으로 줄을 새깁니다. 그림은 이 간격으로 다시 샘플링됩니다</translation>
    </message>
    <message>
        <source>The interval in millimetres or in lines per millimetre</source>
        <translation>간격 단위: 밀리미터 또는 밀리미터당 줄 수</translation>
    </message>
    <message>
        <source>Each burnt stretch is entered and left over this distance with the laser off</source>
        <translation>새기는 구간마다 레이저를 끈 채 이 거리만큼 앞뒤로 더 움직입니다</translation>
    </message>
    <message>
        <source>The distance the machine needs to reach the burn feed, and half a millimetre</source>
        <translation>기계가 가공 속도에 이르는 데 필요한 거리에 0.5 mm를 더합니다</translation>
    </message>
    <message>
        <source>Every row burns left to right and returns with the laser off</source>
        <translation>모든 줄을 왼쪽에서 오른쪽으로 새기고 레이저를 끈 채 돌아옵니다</translation>
    </message>
    <message>
        <source>Right-to-left rows are shifted by this much to cancel the machine's lag</source>
        <translation>오른쪽에서 왼쪽으로 가는 줄을 이만큼 옮겨 기계의 지연을 상쇄합니다</translation>
    </message>
    <message>
        <source>Writes a pattern of short lines burnt both ways, to read the scan offset off</source>
        <translation>양방향으로 새기는 짧은 선 패턴을 써서 스캔 오프셋을 읽어 냅니다</translation>
    </message>
    <message>
        <source>The burn feed; the speed slider sets it, or type it</source>
        <translation>가공 속도. 속도 슬라이더로 정하거나 직접 입력합니다</translation>
    </message>
    <message>
        <source>The travel feed; the speed slider sets it, or type it</source>
        <translation>이동 속도. 속도 슬라이더로 정하거나 직접 입력합니다</translation>
    </message>
    <message>
        <source>Shows the picture dithered and resampled as it will burn, one burnt dot a pixel</source>
        <translation>디더링과 다시 샘플링을 거쳐 새겨질 모습 그대로, 픽셀 하나에 점 하나로 그림을 보여 줍니다</translation>
    </message>
    <message>
        <source>%1 mm/min</source>
        <translation>%1 mm/min</translation>
    </message>
    <message>
        <source>The burn feed in mm/min (Raster group)</source>
        <translation>가공 속도, mm/min (래스터 설정)</translation>
    </message>
    <message>
        <source>As it will burn</source>
        <translation>새겨질 모습</translation>
    </message>
    <message>
        <source>Place a raster picture first.</source>
        <translation>먼저 래스터 그림을 배치하세요.</translation>
    </message>
    <message>
        <source>%1 x %2 dots, %3 mm apart</source>
        <translation>점 %1 x %2개, 간격 %3 mm</translation>
    </message>
</context>
<context>
    <name>ScanOffsetCalibration</name>
    <message>
        <source>Sets the scan offset to that of the chosen line</source>
        <translation>스캔 오프셋을 고른 선의 값으로 정합니다</translation>
    </message>
    <message>
        <source>Leaves the scan offset as it was</source>
        <translation>스캔 오프셋을 그대로 둡니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Scan offset calibration</source>
        <translation>스캔 오프셋 보정</translation>
    </message>
    <message>
        <source>The pattern is a column of %1 short lines, each burnt in rows of both directions at the burn feed (%2 mm/min); the right-to-left rows of each line are shifted by its own offset. Burn it, then choose the line whose edges are straightest. The line of offset 0 has a tick at its left.</source>
        <translation>패턴은 짧은 선 %1개가 세로로 늘어선 것으로, 각 선을 가공 속도(%2 mm/min)로 양방향 줄로 새깁니다. 각 선의 오른쪽에서 왼쪽으로 가는 줄은 선마다 다른 오프셋만큼 옮겨집니다. 새긴 뒤 가장자리가 가장 곧은 선을 고르세요. 오프셋 0인 선의 왼쪽에 표시가 있습니다.</translation>
    </message>
    <message>
        <source>line %1: %2 mm</source>
        <translation>%1번 선: %2 mm</translation>
    </message>
    <message>
        <source>From the top: %1</source>
        <translation>위에서부터: %1</translation>
    </message>
    <message>
        <source>Where the pattern's top-left corner lies, from the work area's left side</source>
        <translation>패턴 왼쪽 위 모서리의 위치, 작업 영역 왼쪽에서부터</translation>
    </message>
    <message>
        <source>Where the pattern's top-left corner lies, from the work area's top side</source>
        <translation>패턴 왼쪽 위 모서리의 위치, 작업 영역 위쪽에서부터</translation>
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
        <translation>패턴 쓰기...</translation>
    </message>
    <message>
        <source>Writes the pattern as a G-code file to burn</source>
        <translation>패턴을 새길 G-code 파일로 씁니다</translation>
    </message>
    <message>
        <source>The number of the line, from the top, whose edges are straightest</source>
        <translation>가장자리가 가장 곧은 선의 번호(위에서부터)</translation>
    </message>
    <message>
        <source>Straightest line</source>
        <translation>가장 곧은 선</translation>
    </message>
    <message>
        <source>Scan offset</source>
        <translation>스캔 오프셋</translation>
    </message>
    <message>
        <source>Use this offset</source>
        <translation>이 오프셋 사용</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>the pattern (%1 x %2 mm) must lie inside the work area</source>
        <translation>패턴(%1 x %2 mm)은 작업 영역 안에 있어야 합니다</translation>
    </message>
    <message>
        <source>no G-code was written</source>
        <translation>G-code를 쓰지 않았습니다</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>썼습니다: %1 (%2)</translation>
    </message>
    <message>
        <source>Write the pattern</source>
        <translation>패턴 쓰기</translation>
    </message>
    <message>
        <source>Gcode (*.gcode)</source>
        <translation>Gcode (*.gcode)</translation>
    </message>
    <message>
        <source>The pattern was not written: %1 is Kestrova's own file.</source>
        <translation>패턴을 쓰지 않았습니다: %1은(는) 프로그램의 파일입니다.</translation>
    </message>
    <message>
        <source>The pattern was not written: %1.</source>
        <translation>패턴을 쓰지 않았습니다: %1.</translation>
    </message>
</context>
<context>
    <name>CuttingOptionsBox</name>
    <message>
        <source>Cutting</source>
        <translation>절단</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>윤곽</translation>
    </message>
    <message>
        <source>Fill (hatched)</source>
        <translation>채우기(해치)</translation>
    </message>
    <message>
        <source>Fill and outlines</source>
        <translation>채우기와 윤곽</translation>
    </message>
    <message>
        <source>Burn</source>
        <translation>가공 방식</translation>
    </message>
    <message>
        <source>Outlines of every path, the filled shapes hatched, or both</source>
        <translation>모든 경로의 윤곽, 채워진 도형의 해치, 또는 둘 다</translation>
    </message>
    <message>
        <source>Passes</source>
        <translation>횟수</translation>
    </message>
    <message>
        <source>Each outline is cut this many times in a row</source>
        <translation>각 윤곽을 연속으로 자르는 횟수</translation>
    </message>
    <message>
        <source>Z step (mm)</source>
        <translation>패스당 Z 하강 (mm)</translation>
    </message>
    <message>
        <source>Laser: Z is lowered by this much at each further pass</source>
        <translation>레이저: 다음 패스마다 Z를 이만큼 낮춤</translation>
    </message>
    <message>
        <source>Step-down (mm)</source>
        <translation>단계 깊이 (mm)</translation>
    </message>
    <message>
        <source>CNC: depth of each pass down to the cut height (0: one pass)</source>
        <translation>CNC: 가공 높이까지 패스마다 내려가는 깊이(0: 한 번)</translation>
    </message>
    <message>
        <source>Kerf (mm)</source>
        <translation>커프 (mm)</translation>
    </message>
    <message>
        <source>Outlines move outwards by half of it, holes inwards, so parts keep their size</source>
        <translation>외곽선은 바깥으로, 구멍은 안쪽으로 절반만큼 옮겨 부품 크기를 유지</translation>
    </message>
    <message>
        <source>Bridges</source>
        <translation>브리지</translation>
    </message>
    <message>
        <source>Bridges left on each closed outer outline, where the laser is off</source>
        <translation>닫힌 외곽선마다 남기는 브리지(레이저 꺼짐)</translation>
    </message>
    <message>
        <source>Bridge width (mm)</source>
        <translation>브리지 너비 (mm)</translation>
    </message>
    <message>
        <source>Length of each bridge along the outline</source>
        <translation>윤곽을 따라 잰 브리지 길이</translation>
    </message>
    <message>
        <source>Bridge height (mm)</source>
        <translation>브리지 높이 (mm)</translation>
    </message>
    <message>
        <source>CNC: the height the tool rises to over a bridge</source>
        <translation>CNC: 브리지 위에서 공구가 올라가는 높이</translation>
    </message>
    <message>
        <source>Hatch interval (mm)</source>
        <translation>해치 간격 (mm)</translation>
    </message>
    <message>
        <source>Distance between the hatch lines of a fill</source>
        <translation>채우기 해치 선 사이의 거리</translation>
    </message>
    <message>
        <source>Hatch angle (°)</source>
        <translation>해치 각도 (°)</translation>
    </message>
    <message>
        <source>Angle of the hatch lines (0: along X)</source>
        <translation>해치 선의 각도(0: X 방향)</translation>
    </message>
    <message>
        <source>Cross-hatch</source>
        <translation>교차 해치</translation>
    </message>
    <message>
        <source>A second set of hatch lines at right angles</source>
        <translation>직각으로 두 번째 해치 선</translation>
    </message>
    <message>
        <source>Air assist</source>
        <translation>에어 어시스트</translation>
    </message>
    <message>
        <source>M8 when the job starts, M9 when it ends</source>
        <translation>작업 시작 시 M8, 끝날 때 M9</translation>
    </message>
    <message>
        <source>Cutting…</source>
        <translation>절단…</translation>
    </message>
    <message>
        <source>Passes, kerf, bridges, fill hatching and air assist of outline and CNC jobs</source>
        <translation>윤곽과 CNC 작업의 횟수, 커프, 브리지, 채우기 해치, 에어 어시스트</translation>
    </message>
</context>
</TS>
