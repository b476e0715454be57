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
    <message>
        <source>%1 is written for the dialect %2 (line %3: %4), but the machine speaks %5: export the job again with the dialect %5.</source>
        <translation>%1 是为方言 %2 写的（第 %3 行：%4），但机器使用 %5：请用方言 %5 重新导出任务。</translation>
    </message>
    <message>
        <source>The machine is in alarm: unlock it ($X) or home it ($H) before the job.</source>
        <translation>机器处于报警状态：开始任务前请解锁（$X）或回零（$H）。</translation>
    </message>
    <message>
        <source>%1 is a laser job, but grbl's laser mode is off ($32=0): the laser would burn on every travel. Switch laser mode on ($32=1) first.</source>
        <translation>%1 是激光任务，但 grbl 的激光模式已关闭（$32=0）：每次空移激光都会烧灼。请先开启激光模式（$32=1）。</translation>
    </message>
    <message>
        <source>The machine has not reported idle for %1 s after the job's last line.</source>
        <translation>任务最后一行之后 %1 秒，机器仍未报告空闲。</translation>
    </message>
    <message>
        <source>%1; the job is stopped and the laser is off.</source>
        <translation>%1；任务已停止，激光已关闭。</translation>
    </message>
    <message>
        <source>The job is paused: continue it, or stop it.</source>
        <translation>任务已暂停：继续或停止。</translation>
    </message>
    <message>
        <source>The machine is in alarm: unlock it ($X) or home it ($H) before the frame.</source>
        <translation>机器处于报警状态：描边框前请解锁（$X）或回零（$H）。</translation>
    </message>
    <message>
        <source>Unlock the machine ($X) or home it ($H) before the next job.</source>
        <translation>下一个任务前请解锁机器（$X）或回零（$H）。</translation>
    </message>
    <message>
        <source>Home the machine ($H) before the next job (or unlock it with $X).</source>
        <translation>下一个任务前请让机器回零（$H）（或用 $X 解锁）。</translation>
    </message>
    <message>
        <source>The machine raised %1: %2.</source>
        <translation>机器报警 %1：%2。</translation>
    </message>
    <message>
        <source>The job is stopped and the laser is off.</source>
        <translation>任务已停止，激光已关闭。</translation>
    </message>
    <message>
        <source>The machine restarted during the job: the job is stopped.</source>
        <translation>任务进行中机器重新启动：任务已停止。</translation>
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
    <name>GrblMessages</name>
    <message>
        <source>a limit switch was hit; the machine stopped at once and its position is probably lost</source>
        <translation>碰到了限位开关；机器立即停止，位置很可能已丢失</translation>
    </message>
    <message>
        <source>a move would leave the machine's travel (soft limit); the move was not made and the position is kept</source>
        <translation>移动会超出机器行程（软限位）；没有执行该移动，位置保留</translation>
    </message>
    <message>
        <source>the machine was reset while moving; its position is probably lost</source>
        <translation>机器在运动中被复位；位置很可能已丢失</translation>
    </message>
    <message>
        <source>probing failed: the probe was not in its expected state before the cycle</source>
        <translation>探测失败：探测开始前探针不在预期状态</translation>
    </message>
    <message>
        <source>probing failed: the probe touched nothing within the programmed travel</source>
        <translation>探测失败：在设定行程内探针没有接触到任何东西</translation>
    </message>
    <message>
        <source>homing failed: the machine was reset during the homing cycle</source>
        <translation>回零失败：回零过程中机器被复位</translation>
    </message>
    <message>
        <source>homing failed: the safety door was opened during the homing cycle</source>
        <translation>回零失败：回零过程中安全门被打开</translation>
    </message>
    <message>
        <source>homing failed: the limit switch stayed pressed after pulling off (check the pull-off distance and the wiring)</source>
        <translation>回零失败：退离后限位开关仍被压下（请检查退离距离和接线）</translation>
    </message>
    <message>
        <source>homing failed: no limit switch was found within the search distance</source>
        <translation>回零失败：在搜索距离内没有找到限位开关</translation>
    </message>
    <message>
        <source>homing failed: the second switch of a dual axis was not found</source>
        <translation>回零失败：没有找到双电机轴的第二个开关</translation>
    </message>
    <message>
        <source>a word has no letter</source>
        <translation>一个字没有字母</translation>
    </message>
    <message>
        <source>a number is missing or badly written</source>
        <translation>缺少数字或数字格式错误</translation>
    </message>
    <message>
        <source>unknown '$' command</source>
        <translation>未知的 '$' 命令</translation>
    </message>
    <message>
        <source>a negative value where a positive one is needed</source>
        <translation>需要正值的地方给了负值</translation>
    </message>
    <message>
        <source>homing is not enabled in the settings ($22)</source>
        <translation>设置中没有启用回零（$22）</translation>
    </message>
    <message>
        <source>the step pulse must be longer than 3 microseconds</source>
        <translation>步进脉冲必须长于 3 微秒</translation>
    </message>
    <message>
        <source>the stored settings could not be read and were reset to the defaults</source>
        <translation>无法读取保存的设置，已恢复为默认值</translation>
    </message>
    <message>
        <source>this '$' command works only while the machine is idle</source>
        <translation>这个 '$' 命令只能在机器空闲时使用</translation>
    </message>
    <message>
        <source>G-code is locked while the machine is in alarm or jogging (unlock with $X or home with $H)</source>
        <translation>机器报警或点动时 G-code 被锁定（用 $X 解锁或用 $H 回零）</translation>
    </message>
    <message>
        <source>soft limits need homing to be enabled</source>
        <translation>软限位需要启用回零</translation>
    </message>
    <message>
        <source>the line is too long and was not run</source>
        <translation>这一行太长，没有执行</translation>
    </message>
    <message>
        <source>the setting asks for a step rate above what the machine can do</source>
        <translation>该设置要求的步进速率超出机器能力</translation>
    </message>
    <message>
        <source>the safety door is open</source>
        <translation>安全门已打开</translation>
    </message>
    <message>
        <source>a stored line is too long</source>
        <translation>保存的行太长</translation>
    </message>
    <message>
        <source>the jog would leave the machine's travel and was ignored</source>
        <translation>点动会超出机器行程，已忽略</translation>
    </message>
    <message>
        <source>a jog line without '=' or with G-code a jog does not allow</source>
        <translation>点动行缺少 '=' 或含有点动不允许的 G-code</translation>
    </message>
    <message>
        <source>laser mode needs a PWM output</source>
        <translation>激光模式需要 PWM 输出</translation>
    </message>
    <message>
        <source>an unsupported or invalid G-code command</source>
        <translation>不支持或无效的 G-code 命令</translation>
    </message>
    <message>
        <source>two commands of the same modal group on one line</source>
        <translation>一行中有两个同一模态组的命令</translation>
    </message>
    <message>
        <source>no feed rate is set (an F word is missing or 0)</source>
        <translation>没有设置进给速度（缺少 F 字或为 0）</translation>
    </message>
    <message>
        <source>a command needs a whole number</source>
        <translation>命令需要整数</translation>
    </message>
    <message>
        <source>two commands on one line both need the axis words</source>
        <translation>一行中两个命令都需要轴字</translation>
    </message>
    <message>
        <source>a word appears twice on the line</source>
        <translation>同一个字在一行中出现两次</translation>
    </message>
    <message>
        <source>a command needs axis words and the line has none</source>
        <translation>命令需要轴字，但这一行没有</translation>
    </message>
    <message>
        <source>the line number N is outside 1 to 9,999,999</source>
        <translation>行号 N 不在 1 到 9,999,999 之间</translation>
    </message>
    <message>
        <source>a command misses its P or L word</source>
        <translation>命令缺少 P 或 L 字</translation>
    </message>
    <message>
        <source>only the work coordinate systems G54 to G59 are supported</source>
        <translation>只支持工件坐标系 G54 到 G59</translation>
    </message>
    <message>
        <source>G53 needs G0 or G1 to be active</source>
        <translation>G53 需要 G0 或 G1 生效</translation>
    </message>
    <message>
        <source>axis words left over while G80 cancels motion</source>
        <translation>G80 取消运动时还有多余的轴字</translation>
    </message>
    <message>
        <source>an arc without axis words in its plane</source>
        <translation>圆弧在其平面内没有轴字</translation>
    </message>
    <message>
        <source>the move's target is invalid (an impossible arc, or a probe target where the machine already is)</source>
        <translation>移动目标无效（不可能的圆弧，或探测目标就是当前位置）</translation>
    </message>
    <message>
        <source>an arc by radius cannot be drawn with these numbers</source>
        <translation>按半径的圆弧无法用这些数字画出</translation>
    </message>
    <message>
        <source>an arc by centre misses its I/J/K offset in the plane</source>
        <translation>按圆心的圆弧缺少平面内的 I/J/K 偏移</translation>
    </message>
    <message>
        <source>a word on the line is used by no command</source>
        <translation>这一行中有未被任何命令使用的字</translation>
    </message>
    <message>
        <source>the tool length offset can only move its configured axis</source>
        <translation>刀具长度补偿只能作用于其设定的轴</translation>
    </message>
    <message>
        <source>the tool number is too large</source>
        <translation>刀具号太大</translation>
    </message>
    <message>
        <source>alarm %1, which this program does not know</source>
        <translation>报警 %1（本程序不认识）</translation>
    </message>
    <message>
        <source>error %1, which this program does not know</source>
        <translation>错误 %1（本程序不认识）</translation>
    </message>
</context>
<context>
    <name>MachinePanel</name>
    <message>
        <source>Frame</source>
        <translation>边框</translation>
    </message>
    <message>
        <source>Trace the placed artwork's frame on the machine, and return to the start</source>
        <translation>在机器上描出已放置图形的边框，然后回到起点</translation>
    </message>
    <message>
        <source>Send file...</source>
        <translation>发送文件...</translation>
    </message>
    <message>
        <source>Stream any G-code file to the machine</source>
        <translation>把任意 G-code 文件发送给机器</translation>
    </message>
    <message>
        <source>Resume at line</source>
        <translation>从该行继续</translation>
    </message>
    <message>
        <source>Start the stopped job again at this line of its file, with the laser off until there</source>
        <translation>从文件的这一行重新开始已停止的任务，到达之前激光保持关闭</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>Clear grbl's alarm lock ($X)</source>
        <translation>解除 grbl 的报警锁定（$X）</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>回零</translation>
    </message>
    <message>
        <source>Run grbl's homing cycle ($H)</source>
        <translation>运行 grbl 的回零循环（$H）</translation>
    </message>
    <message>
        <source>%1  X %2  Y %3  F %4</source>
        <translation>%1  X %2  Y %3  F %4</translation>
    </message>
    <message>
        <source>%1 of %2 lines (%3%)</source>
        <translation>%1 / %2 行（%3%）</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <source>, %1 elapsed</source>
        <translation>，已用 %1</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>，约剩 %1</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Jog</source>
        <translation>点动</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>安全门</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>休眠</translation>
    </message>
</context>
<context>
    <name>RasterSettingsPanel</name>
    <message>
        <source>Raster settings</source>
        <translation>光栅设置</translation>
    </message>
    <message>
        <source>Raster...</source>
        <translation>光栅...</translation>
    </message>
    <message>
        <source>Dither, brightness, row interval, overscan, scan offset and feeds of raster jobs</source>
        <translation>光栅任务的抖动、亮度、行距、过扫描、扫描偏移和速度</translation>
    </message>
    <message>
        <source>Raster</source>
        <translation>光栅</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>抖动</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>伽马</translation>
    </message>
    <message>
        <source>Overscan</source>
        <translation>过扫描</translation>
    </message>
    <message>
        <source>Scan offset</source>
        <translation>扫描偏移</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>雕刻速度</translation>
    </message>
    <message>
        <source>Travel</source>
        <translation>空移速度</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>阈值</translation>
    </message>
    <message>
        <source>Floyd-Steinberg</source>
        <translation>Floyd-Steinberg 误差扩散</translation>
    </message>
    <message>
        <source>Jarvis-Judice-Ninke</source>
        <translation>Jarvis-Judice-Ninke 误差扩散</translation>
    </message>
    <message>
        <source>Stucki</source>
        <translation>Stucki 误差扩散</translation>
    </message>
    <message>
        <source>Atkinson</source>
        <translation>Atkinson 误差扩散</translation>
    </message>
    <message>
        <source>Sierra</source>
        <translation>Sierra 误差扩散</translation>
    </message>
    <message>
        <source>Bayer 8 x 8</source>
        <translation>Bayer 8 x 8 有序抖动</translation>
    </message>
    <message>
        <source>Halftone</source>
        <translation>半色调</translation>
    </message>
    <message>
        <source>Line interval</source>
        <translation>行距</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>lines/mm</source>
        <translation>行/mm</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Burn every row left to right</source>
        <translation>每行都从左向右雕刻</translation>
    </message>
    <message>
        <source>Calibrate...</source>
        <translation>校准...</translation>
    </message>
    <message>
        <source>As it will burn...</source>
        <translation>雕刻效果...</translation>
    </message>
    <message>
        <source>How a black/white job turns grays into dots; any but the threshold dithers at the burn resolution</source>
        <translation>黑白任务如何把灰度变成点；除阈值外的方式都按雕刻分辨率抖动</translation>
    </message>
    <message>
        <source>Lightens (or darkens) the picture before the threshold or the dither</source>
        <translation>在阈值或抖动之前调亮（或调暗）图片</translation>
    </message>
    <message>
        <source>Spreads the grays from the middle, or pulls them towards it</source>
        <translation>把灰度从中间拉开，或向中间收拢</translation>
    </message>
    <message>
        <source>Above 1 the middle grays get lighter, below 1 darker</source>
        <translation>大于 1 时中间灰度变亮，小于 1 时变暗</translation>
    </message>
    <message>
        <source>Rows at this spacing instead of the picture's pixels; the picture is resampled to it</source>
        <translation>按此间距雕刻各行，而不是按图片像素；图片会按此重新采样</translation>
    </message>
    <message>
        <source>The interval in millimetres or in lines per millimetre</source>
        <translation>行距的单位：毫米，或每毫米行数</translation>
    </message>
    <message>
        <source>Each burnt stretch is entered and left over this distance with the laser off</source>
        <translation>每段雕刻前后都以关闭激光的状态多走这段距离</translation>
    </message>
    <message>
        <source>The distance the machine needs to reach the burn feed, and half a millimetre</source>
        <translation>机器加速到雕刻速度所需的距离，再加半毫米</translation>
    </message>
    <message>
        <source>Every row burns left to right and returns with the laser off</source>
        <translation>每行都从左向右雕刻，关闭激光返回</translation>
    </message>
    <message>
        <source>Right-to-left rows are shifted by this much to cancel the machine's lag</source>
        <translation>从右向左的行移动这么多，以抵消机器的滞后</translation>
    </message>
    <message>
        <source>Writes a pattern of short lines burnt both ways, to read the scan offset off</source>
        <translation>写出一个双向雕刻的短线图样，用来读出扫描偏移</translation>
    </message>
    <message>
        <source>The burn feed; the speed slider sets it, or type it</source>
        <translation>雕刻速度；由速度滑块设定，也可直接输入</translation>
    </message>
    <message>
        <source>The travel feed; the speed slider sets it, or type it</source>
        <translation>空移速度；由速度滑块设定，也可直接输入</translation>
    </message>
    <message>
        <source>Shows the picture dithered and resampled as it will burn, one burnt dot a pixel</source>
        <translation>按雕刻时的样子显示抖动和重新采样后的图片，每个像素一个雕刻点</translation>
    </message>
    <message>
        <source>%1 mm/min</source>
        <translation>%1 mm/min</translation>
    </message>
    <message>
        <source>The burn feed in mm/min (Raster group)</source>
        <translation>雕刻速度，单位 mm/min（光栅设置）</translation>
    </message>
    <message>
        <source>As it will burn</source>
        <translation>雕刻效果</translation>
    </message>
    <message>
        <source>Place a raster picture first.</source>
        <translation>请先放置一张光栅图片。</translation>
    </message>
    <message>
        <source>%1 x %2 dots, %3 mm apart</source>
        <translation>%1 x %2 个点，间距 %3 mm</translation>
    </message>
</context>
<context>
    <name>ScanOffsetCalibration</name>
    <message>
        <source>Sets the scan offset to that of the chosen line</source>
        <translation>把扫描偏移设为所选线的偏移</translation>
    </message>
    <message>
        <source>Leaves the scan offset as it was</source>
        <translation>保持扫描偏移不变</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Scan offset calibration</source>
        <translation>扫描偏移校准</translation>
    </message>
    <message>
        <source>The pattern is a column of %1 short lines, each burnt in rows of both directions at the burn feed (%2 mm/min); the right-to-left rows of each line are shifted by its own offset. Burn it, then choose the line whose edges are straightest. The line of offset 0 has a tick at its left.</source>
        <translation>图样是一列 %1 条短线，每条都以雕刻速度（%2 mm/min）双向逐行雕刻；每条线从右向左的行按它自己的偏移移动。雕刻后，选出边缘最直的那条线。偏移为 0 的线左边有一个标记。</translation>
    </message>
    <message>
        <source>line %1: %2 mm</source>
        <translation>第 %1 条：%2 mm</translation>
    </message>
    <message>
        <source>From the top: %1</source>
        <translation>从上往下：%1</translation>
    </message>
    <message>
        <source>Where the pattern's top-left corner lies, from the work area's left side</source>
        <translation>图样左上角到工作区左边的距离</translation>
    </message>
    <message>
        <source>Where the pattern's top-left corner lies, from the work area's top side</source>
        <translation>图样左上角到工作区上边的距离</translation>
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
        <translation>写出图样...</translation>
    </message>
    <message>
        <source>Writes the pattern as a G-code file to burn</source>
        <translation>把图样写成可雕刻的 G-code 文件</translation>
    </message>
    <message>
        <source>The number of the line, from the top, whose edges are straightest</source>
        <translation>边缘最直的线的编号（从上数）</translation>
    </message>
    <message>
        <source>Straightest line</source>
        <translation>最直的线</translation>
    </message>
    <message>
        <source>Scan offset</source>
        <translation>扫描偏移</translation>
    </message>
    <message>
        <source>Use this offset</source>
        <translation>使用这个偏移</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>the pattern (%1 x %2 mm) must lie inside the work area</source>
        <translation>图样（%1 x %2 mm）必须位于工作区内</translation>
    </message>
    <message>
        <source>no G-code was written</source>
        <translation>没有写出 G-code</translation>
    </message>
    <message>
        <source>Written: %1 (%2)</source>
        <translation>已写出：%1（%2）</translation>
    </message>
    <message>
        <source>Write the pattern</source>
        <translation>写出图样</translation>
    </message>
    <message>
        <source>Gcode (*.gcode)</source>
        <translation>Gcode (*.gcode)</translation>
    </message>
    <message>
        <source>The pattern was not written: %1 is Kestrova's own file.</source>
        <translation>图样没有写出：%1 是本程序自己的文件。</translation>
    </message>
    <message>
        <source>The pattern was not written: %1.</source>
        <translation>图样没有写出：%1。</translation>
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
    <message>
        <source>Cutting…</source>
        <translation>切割…</translation>
    </message>
    <message>
        <source>Passes, kerf, bridges, fill hatching and air assist of outline and CNC jobs</source>
        <translation>轮廓和 CNC 任务的遍数、切缝、连接点、填充排线和气泵辅助</translation>
    </message>
</context>
</TS>
