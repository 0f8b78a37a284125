<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Attendance</name>
    <message>
        <source>输入备注</source>
        <translation>Enter note</translation>
    </message>
</context>
<context>
    <name>AttendanceExport</name>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>星期</source>
        <translation>Weekday</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>状态名称</source>
        <translation>Status name</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>节假日</source>
        <translation>Holiday</translation>
    </message>
    <message>
        <source>无法写入文件 %1:%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>无法读取考勤记录:%1</source>
        <translation>Cannot read the attendance records: %1</translation>
    </message>
    <message>
        <source>无法准备统计表的图片</source>
        <translation>cannot prepare the report&apos;s pictures</translation>
    </message>
    <message>
        <source> - 统计信息</source>
        <translation> - Report</translation>
    </message>
    <message>
        <source>统计信息</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>无法创建工作簿</source>
        <translation>cannot create the workbook</translation>
    </message>
    <message>
        <source>考勤记录</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Tallies</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>全员月表 - %1年%2月</source>
        <translation>Month overview - %1-%2</translation>
    </message>
    <message>
        <source>全员月表</source>
        <translation>Month overview</translation>
    </message>
    <message>
        <source>无法绘制页面</source>
        <translation>the pages could not be drawn</translation>
    </message>
    <message>
        <source>所有记录</source>
        <translation>All records</translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1 统计信息 %2</source>
        <translation>%1 report %2</translation>
    </message>
    <message>
        <source>考勤记录 %1</source>
        <translation>Records %1</translation>
    </message>
    <message>
        <source>统计 %1</source>
        <translation>Tallies %1</translation>
    </message>
</context>
<context>
    <name>AttendanceImport</name>
    <message>
        <source>状态是公式(%1),请存成值</source>
        <translation>the status is a formula (%1); save it as a value</translation>
    </message>
    <message>
        <source>状态 %1 不是 %2–8 的数</source>
        <translation>the status %1 is not a number from %2 to 8</translation>
    </message>
    <message>
        <source>状态“%1”不在图例中</source>
        <translation>the status &quot;%1&quot; is not in the legend</translation>
    </message>
    <message>
        <source>姓名是公式(%1),请存成值</source>
        <translation>the name is a formula (%1); save it as a value</translation>
    </message>
    <message>
        <source>姓名是空的</source>
        <translation>the name is empty</translation>
    </message>
    <message>
        <source>姓名“%1”含有换行或控制字符</source>
        <translation>the name &quot;%1&quot; holds a line break or a control character</translation>
    </message>
    <message>
        <source>备注是公式(%1),请存成值</source>
        <translation>the note is a formula (%1); save it as a value</translation>
    </message>
    <message>
        <source>备注太长(超过 %1 个字)</source>
        <translation>the note is too long (more than %1 characters)</translation>
    </message>
    <message>
        <source>状态是空的</source>
        <translation>the status is empty</translation>
    </message>
    <message>
        <source>合计:</source>
        <translation>Total: </translation>
    </message>
    <message>
        <source>%1年%2月没有 %3 日</source>
        <translation>%2/%1 has no day %3</translation>
    </message>
    <message>
        <source>日期 %1 不在 1900 到 9999 年之间</source>
        <translation>the date %1 is not between the years 1900 and 9999</translation>
    </message>
    <message>
        <source>日期是空的</source>
        <translation>the date is empty</translation>
    </message>
    <message>
        <source>日期是公式(%1),请存成值</source>
        <translation>the date is a formula (%1); save it as a value</translation>
    </message>
    <message>
        <source>日期 %1 看不懂</source>
        <translation>the date %1 cannot be read</translation>
    </message>
    <message>
        <source>没有这一天:%1</source>
        <translation>there is no such day: %1</translation>
    </message>
    <message>
        <source>日期“%1”看不懂,请写成 2026-12-01、2026/12/1 或 2026年12月1日</source>
        <translation>the date &quot;%1&quot; cannot be read; write it as 2026-12-01, 2026/12/1 or 2026年12月1日</translation>
    </message>
    <message>
        <source>文件里找不到标题行:需要“姓名”“日期”“状态”三列(可再有“备注”),或者“姓名”一列加每天一列的月表</source>
        <translation>The file has no heading row: it needs the columns &quot;Name&quot;, &quot;Date&quot; and &quot;Status&quot; (and maybe &quot;Note&quot;), or a month sheet of a &quot;Name&quot; column and a column per day</translation>
    </message>
    <message>
        <source>请为姓名、日期、状态各选一个不同的列</source>
        <translation>Choose a different column each for the name, the date and the status</translation>
    </message>
    <message>
        <source>这是一张月表,但看不出是哪个月:请在标题行写上月份(如 2026年10月)或指定月份</source>
        <translation>This is a month sheet, but its month is not known: write the month in the title row (e.g. 2026-10) or choose it</translation>
    </message>
    <message>
        <source>导入失败,没有写入任何记录:%1</source>
        <translation>The import failed; no record was written: %1</translation>
    </message>
    <message>
        <source>数据文件只能读,不能导入</source>
        <translation>The data file can only be read; nothing can be imported</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <source>数据库文件的路径太长(%1 字节,最多只能有 %2 字节):%3
请把程序或数据放到路径较短的文件夹中。</source>
        <translation>The path of the database file is too long (%1 bytes, at most %2 bytes): %3
Please move the program or the data to a folder with a shorter path.</translation>
    </message>
    <message>
        <source>数据库文件路径中的名称太长(一个名称最多 %1 字节):%2</source>
        <translation>A name in the database file&apos;s path is too long (at most %1 bytes per name): %2</translation>
    </message>
    <message>
        <source>磁盘已满,文件夹 %1 所在的磁盘没有剩余空间。请腾出空间后再打开程序(%2)</source>
        <translation>The disk is full: the disk of the folder %1 has no space left. Please free some space and open the program again (%2)</translation>
    </message>
    <message>
        <source>文件不是加密的 Velmora 数据库(%1)</source>
        <translation>The file is not an encrypted Velmora database (%1)</translation>
    </message>
    <message>
        <source>数据库密码不对(Velmora.ini 中保存的密码不是这个文件的密码),或者文件不是 Velmora 数据库(%1)</source>
        <translation>The database password is wrong (the password in Velmora.ini is not this file&apos;s password), or the file is not a Velmora database (%1)</translation>
    </message>
    <message>
        <source>文件已损坏(%1)</source>
        <translation>The file is damaged (%1)</translation>
    </message>
    <message>
        <source>密码不对,或者文件已损坏、不是 Velmora 数据库(%1)</source>
        <translation>The password is wrong, or the file is damaged or not a Velmora database (%1)</translation>
    </message>
    <message>
        <source>文件是空的,或者不是 Velmora 数据库</source>
        <translation>The file is empty or not a Velmora database</translation>
    </message>
    <message>
        <source>文件中缺少数据表 %1,不是完整的 Velmora 数据库</source>
        <translation>The file lacks the table %1 and is not a complete Velmora database</translation>
    </message>
    <message>
        <source>数据表 %1 缺少字段 %2,不是完整的 Velmora 数据库</source>
        <translation>The table %1 lacks the column %2; the file is not a complete Velmora database</translation>
    </message>
    <message>
        <source>数据库未连接</source>
        <translation>The database is not connected</translation>
    </message>
    <message>
        <source>数据库文件 %1 是只读的,不能保存修改。这次修改没有保存。</source>
        <translation>The database file %1 is read-only and cannot save changes. This change was not saved.</translation>
    </message>
    <message>
        <source>数据库文件 %1 已被删除或换成了另一个文件(可能是同步或备份软件所为)。这次修改没有保存;请关闭程序后重新打开。</source>
        <translation>The database file %1 was deleted or replaced by another file (perhaps by sync or backup software). This change was not saved; please close the program and open it again.</translation>
    </message>
    <message>
        <source>保存失败,这次修改没有写入数据库:%1</source>
        <translation>Saving failed; this change was not written to the database: %1</translation>
    </message>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法创建数据库文件 %1(%2)</source>
        <translation>Cannot create the database file %1 (%2)</translation>
    </message>
    <message>
        <source>无法把新文件移到这里</source>
        <translation>the new file cannot be moved here</translation>
    </message>
    <message>
        <source>文件与它旁边的 -wal 文件不相符或已损坏(%1)。-wal 文件可能来自另一个文件或更早的运行;请把这两个文件另存备份后再处理</source>
        <translation>The file does not match the -wal file beside it, or is damaged (%1). The -wal file may come from another file or an earlier run; please save copies of both files before dealing with them</translation>
    </message>
    <message>
        <source>无法打开数据库文件 %1:%2。
文件未作任何改动。</source>
        <translation>Cannot open the database file %1: %2.
The file was not changed.</translation>
    </message>
    <message>
        <source>找不到数据库文件 %1</source>
        <translation>The database file %1 cannot be found</translation>
    </message>
    <message>
        <source>共享文件 %1 不能写入(只读或被写保护)。请关闭其他正在运行的 Velmora,再让这个文件可以写入或删除它</source>
        <translation>The shared file %1 cannot be written (read-only or write-protected). Please close any other running Velmora, then make the file writable or delete it</translation>
    </message>
    <message>
        <source>数据库文件 %1 是只读的(文件、所在的文件夹或磁盘被写保护),修改不能保存。
程序只能用来查看考勤记录;要保存修改,请让这个文件和它所在的文件夹可以写入,然后重新打开程序。</source>
        <translation>The database file %1 is read-only (the file, its folder or the disk is write-protected), so changes cannot be saved.
The program can only show the attendance records; to save changes, make the file and its folder writable, then open the program again.</translation>
    </message>
    <message>
        <source>无法打开数据库文件 %1:%2</source>
        <translation>Cannot open the database file %1: %2</translation>
    </message>
    <message>
        <source>没有数据表 %1</source>
        <translation>There is no table %1</translation>
    </message>
    <message>
        <source>数据文件未能升级到新版本的格式(第 %1 步):%2</source>
        <translation>The data file could not be brought up to this version&apos;s format (step %1): %2</translation>
    </message>
    <message>
        <source>数据库文件 %1 已被更新版本的 Velmora 使用过(文件格式 %2,这个版本只认识到 %3),这个版本不能安全地修改它。
程序只能用来查看考勤记录;要保存修改,请安装新版本的 Velmora。</source>
        <translation>The database file %1 has been used by a newer version of Velmora (file format %2; this version knows up to %3), and this version cannot change it safely.
The program can only be used to view attendance records; to save changes, install the newer version of Velmora.</translation>
    </message>
    <message>
        <source>数据库文件 %1 旁边的日志文件(-wal)不是这个文件的:文件是在上次程序意外退出之后换进来的。
日志里的改动属于原来的文件,没有并入这个文件;日志已改名保留为 %2。
数据库文件按换进来时的样子打开。</source>
        <translation>The log file (-wal) beside the database file %1 does not belong to it: the file was put in place after the program last ended unexpectedly.
The changes in the log belong to the earlier file and were not brought into this one; the log is kept as %2.
The database file is opened as it was put in place.</translation>
    </message>
    <message>
        <source>无法把日志文件 %1 改名移开(%2)</source>
        <translation>Cannot move the log file %1 aside (%2)</translation>
    </message>
    <message>
        <source>数据库服务器 %1 上还没有 Velmora 的表。请管理员先运行 velmora server init --server 连接串</source>
        <translation>The database server %1 holds no Velmora tables yet. Ask the administrator to run velmora server init --server CONNINFO first</translation>
    </message>
    <message>
        <source>数据库服务器 %1 上的表是更新版本的程序建的,这个版本只能查看,不能修改。请安装新版本的程序。</source>
        <translation>The tables on the database server %1 were made by a newer version of the program; this version can only view them, not change them. Please install the new version.</translation>
    </message>
    <message>
        <source>数据库服务器 %1 上的数据只能查看,不能修改。这次修改没有保存。</source>
        <translation>The data on the database server %1 can only be viewed, not changed. This change was not saved.</translation>
    </message>
    <message>
        <source>

断开时正在保存的修改和断开之后的修改都没有保存。</source>
        <translation>

The change being saved when it dropped and any change since were not saved.</translation>
    </message>
    <message>
        <source>程序正在后台重新连接,连上后会自动刷新显示的内容。</source>
        <translation> The program is reconnecting in the background and will refresh what it shows once connected.</translation>
    </message>
    <message>
        <source>没有连接到数据库服务器 %1,这次修改没有保存。</source>
        <translation>Not connected to the database server %1; this change was not saved.</translation>
    </message>
    <message>
        <source>程序正在后台重新连接,连上后请再做一次。</source>
        <translation> The program is reconnecting in the background; please do it again once connected.</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>没有可用的数据文件夹</source>
        <translation>there is no usable data folder</translation>
    </message>
    <message>
        <source>这是一个符号链接,不能写入</source>
        <translation>it is a symbolic link and is not written to</translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>无法创建文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>文件夹 %1 不属于当前用户(可能是别人预先建好的),程序不会在里面写文件。</source>
        <translation>The folder %1 does not belong to the current user (someone else may have made it); the program writes no files there.</translation>
    </message>
    <message>
        <source>无法把文件夹 %1 设为只有当前用户可以访问</source>
        <translation>Cannot make the folder %1 accessible to the current user only</translation>
    </message>
</context>
<context>
    <name>HolidayImport</name>
    <message>
        <source>每小时、每分钟或每秒重复,不是节假日</source>
        <translation>repeats every hour, minute or second, so it is not a holiday</translation>
    </message>
    <message>
        <source>重复规则(RRULE)无法使用</source>
        <translation> has a repeat rule (RRULE) that cannot be followed</translation>
    </message>
    <message>
        <source>重复超过 %1 次,不是节假日</source>
        <translation> repeats more than %1 times, so it is not a holiday</translation>
    </message>
    <message>
        <source>%1(%2 个)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>跳过 %1 个事件:%2</source>
        <translation>%1 events skipped: %2</translation>
    </message>
    <message>
        <source>;</source>
        <translation>; </translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>文件不是 UTF-8 编码的文本</source>
        <translation>the file is not UTF-8 text</translation>
    </message>
    <message>
        <source>文件不是以 BEGIN:VCALENDAR 开头的 iCalendar 日历</source>
        <translation>the file is not an iCalendar file starting with BEGIN:VCALENDAR</translation>
    </message>
    <message>
        <source>日历没有以 END:VCALENDAR 结束,文件可能不完整</source>
        <translation>the calendar does not end with END:VCALENDAR; the file may be incomplete</translation>
    </message>
    <message>
        <source>文件不是完整的 iCalendar 日历(缺少 BEGIN:VCALENDAR 或 END:VCALENDAR)</source>
        <translation>the file is not a complete iCalendar file (BEGIN:VCALENDAR or END:VCALENDAR is missing)</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>没有有效的开始日期(DTSTART)</source>
        <translation>no valid start date (DTSTART)</translation>
    </message>
    <message>
        <source>有具体时间、没有写明休或班</source>
        <translation>a time of day, and neither 休 (day off) nor 班 (make-up workday) in its summary</translation>
    </message>
    <message>
        <source>长达 %1 天,不是节假日</source>
        <translation>%1 days long, so it is not a holiday</translation>
    </message>
    <message>
        <source>日历中没有可以导入的节假日或调休上班日</source>
        <translation>the calendar holds no day off or make-up workday to import</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation> (%1)</translation>
    </message>
    <message>
        <source>无法导入日历文件:
%1

%2。没有导入任何日期。</source>
        <translation>The calendar file could not be imported:
%1

%2. No dates were imported.</translation>
    </message>
    <message>
        <source>文件无法打开(%1)</source>
        <translation>the file cannot be opened (%1)</translation>
    </message>
    <message>
        <source>文件太大,不是节假日日历</source>
        <translation>the file is too large for a holiday calendar</translation>
    </message>
    <message>
        <source>文件读取失败(%1)</source>
        <translation>the file could not be read (%1)</translation>
    </message>
    <message>
        <source>日期无法保存到数据库</source>
        <translation>the dates could not be saved to the database</translation>
    </message>
</context>
<context>
    <name>Holidays</name>
    <message>
        <source>法定节假日</source>
        <translation>Public holiday</translation>
    </message>
    <message>
        <source>调休上班</source>
        <translation>Make-up workday</translation>
    </message>
    <message>
        <source>休</source>
        <translation>H</translation>
    </message>
    <message>
        <source>班</source>
        <translation>W</translation>
    </message>
    <message>
        <source> 调休上班</source>
        <translation> (make-up workday)</translation>
    </message>
    <message>
        <source>节假日</source>
        <translation>Holiday</translation>
    </message>
</context>
<context>
    <name>Legend</name>
    <message>
        <source>图例图片无法写入文件:
</source>
        <translation>The legend pictures could not be written to the file:
</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source> - 提示:点击姓名查看统计表</source>
        <translation> - Tip: click a name to see the report</translation>
    </message>
</context>
<context>
    <name>MonthList</name>
    <message>
        <source>%1年%2月</source>
        <translation>%1-%2</translation>
    </message>
</context>
<context>
    <name>NewFile</name>
    <message>
        <source>正常上班</source>
        <translation>Worked</translation>
    </message>
    <message>
        <source>休假</source>
        <translation>Day off</translation>
    </message>
    <message>
        <source>请假</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>缺勤</source>
        <translation>Absent</translation>
    </message>
    <message>
        <source>代班</source>
        <translation>Cover</translation>
    </message>
    <message>
        <source>普通加班</source>
        <translation>Overtime</translation>
    </message>
    <message>
        <source>节日加班</source>
        <translation>Hol. OT</translation>
    </message>
    <message>
        <source>迟到</source>
        <translation>Late</translation>
    </message>
    <message>
        <source>小张</source>
        <translation>Alex</translation>
    </message>
    <message>
        <source>欢迎使用 Velmora 保姆考勤管理(单机版)。</source>
        <translation>Welcome to Velmora, attendance for household staff.</translation>
    </message>
    <message>
        <source>点击左侧的姓名,即可查看和记录该人员每天的考勤;</source>
        <translation>Click a name on the left to see and record that person&apos;s days;</translation>
    </message>
    <message>
        <source>点击日期格选择考勤状态或填写备注,点击上方图例可修改颜色和文字;</source>
        <translation>click a day for its status or a note, a legend label to edit it;</translation>
    </message>
    <message>
        <source>&quot;统计表&quot;按月、按周或任意时间段统计考勤,并可打印或保存为图片。</source>
        <translation>&quot;Report&quot; counts the days of any period, to print or save.</translation>
    </message>
</context>
<context>
    <name>OutputGuard</name>
    <message>
        <source>没有给出文件名</source>
        <translation>no file name was given</translation>
    </message>
    <message>
        <source>这是程序自己的数据文件(数据库、设置或备份),不能被导出覆盖</source>
        <translation>this is one of the program&apos;s own files (database, settings or backup) and is never overwritten by an output</translation>
    </message>
    <message>
        <source>这是一个符号链接,不能写入</source>
        <translation>it is a symbolic link and is not written to</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>this is a folder</translation>
    </message>
    <message>
        <source>这不是普通文件(设备、管道或套接字),不能写入</source>
        <translation>this is not a regular file (a device, pipe or socket) and cannot be written</translation>
    </message>
    <message>
        <source>这个文件属于另一个用户,不能替换</source>
        <translation>this file belongs to another user and is not replaced</translation>
    </message>
</context>
<context>
    <name>PayControls</name>
    <message>
        <source>工资单</source>
        <translation>Payslip</translation>
    </message>
    <message>
        <source>工资设置</source>
        <translation>Pay settings</translation>
    </message>
    <message>
        <source>月休剩余 %1 天</source>
        <translation>Rest days left: %1</translation>
    </message>
</context>
<context>
    <name>PayExport</name>
    <message>
        <source> - 工资单</source>
        <translation> - Pay statement</translation>
    </message>
    <message>
        <source>工资单</source>
        <translation>Pay statement</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>工资标准(元/月)</source>
        <translation>Wage (yuan/month)</translation>
    </message>
    <message>
        <source>%1 起</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>计薪天数</source>
        <translation>Pay days</translation>
    </message>
    <message>
        <source>日工资(元)</source>
        <translation>Daily pay (yuan)</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>天数</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>每天折算(天)</source>
        <translation>Days of pay each</translation>
    </message>
    <message>
        <source>每次金额(元)</source>
        <translation>Amount each (yuan)</translation>
    </message>
    <message>
        <source>金额(元)</source>
        <translation>Amount (yuan)</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>无法创建工作簿</source>
        <translation>cannot create the workbook</translation>
    </message>
    <message>
        <source>月休(天)</source>
        <translation>Rest days a month</translation>
    </message>
    <message>
        <source>已休(天)</source>
        <translation>Rest days taken</translation>
    </message>
    <message>
        <source>剩余月休(天)</source>
        <translation>Rest days left</translation>
    </message>
</context>
<context>
    <name>PayStatement</name>
    <message>
        <source>月工资</source>
        <translation>Monthly wage</translation>
    </message>
    <message>
        <source>未计入</source>
        <translation>Not counted</translation>
    </message>
    <message>
        <source>,每次 </source>
        <translation>, each </translation>
    </message>
    <message>
        <source> 元</source>
        <translation> yuan</translation>
    </message>
    <message>
        <source>(状态 &quot;</source>
        <translation> (status &quot;</translation>
    </message>
    <message>
        <source>%1年%2月</source>
        <translation>%1-%2</translation>
    </message>
    <message>
        <source>%1 在 %2 没有设置工资,无法计算本月工资。请在“工资设置”中设置从该月或更早月份起的月工资。</source>
        <translation>%1 has no wage set for %2, so this month&apos;s pay cannot be worked out. Set a monthly wage from this month or earlier in &quot;Pay settings&quot;.</translation>
    </message>
    <message>
        <source>工资单 %1 %2
</source>
        <translation>Pay statement %1 %2
</translation>
    </message>
    <message>
        <source>工资标准 %1 元/月(%2 起)
</source>
        <translation>Wage %1 yuan/month (from %2)
</translation>
    </message>
    <message>
        <source>计薪天数 %1 天
</source>
        <translation>Paid days %1
</translation>
    </message>
    <message>
        <source>%1 %2 元
</source>
        <translation>%1 %2 yuan
</translation>
    </message>
    <message>
        <source>合计 %1 元
</source>
        <translation>Total %1 yuan
</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>天数</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>每天折算(天)</source>
        <translation>Days of pay each</translation>
    </message>
    <message>
        <source>每次金额(元)</source>
        <translation>Extra each (yuan)</translation>
    </message>
    <message>
        <source>金额(元)</source>
        <translation>Amount (yuan)</translation>
    </message>
    <message>
        <source>合计</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>合计(未设置工资)</source>
        <translation>Total (no wage set)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head&gt;&lt;meta charset=&quot;utf-8&quot;&gt;&lt;title&gt;工资单&lt;/title&gt;&lt;/head&gt;&lt;body&gt;</source>
        <translation>&lt;html&gt;&lt;head&gt;&lt;meta charset=&quot;utf-8&quot;&gt;&lt;title&gt;Pay statement&lt;/title&gt;&lt;/head&gt;&lt;body&gt;</translation>
    </message>
    <message>
        <source>&lt;h2&gt;工资单&lt;/h2&gt;&lt;p&gt;姓名:&lt;b&gt;%1&lt;/b&gt; 月份:&lt;b&gt;%2&lt;/b&gt;&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Pay statement&lt;/h2&gt;&lt;p&gt;Name: &lt;b&gt;%1&lt;/b&gt; Month: &lt;b&gt;%2&lt;/b&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;th&gt;项目&lt;/th&gt;&lt;th&gt;天数&lt;/th&gt;&lt;th&gt;规则&lt;/th&gt;&lt;th&gt;金额(元)&lt;/th&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;th&gt;Item&lt;/th&gt;&lt;th&gt;Days&lt;/th&gt;&lt;th&gt;Rule&lt;/th&gt;&lt;th&gt;Amount (yuan)&lt;/th&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;&lt;b&gt;合计&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td align=&quot;right&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;&lt;b&gt;Total&lt;/b&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;td align=&quot;right&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>金额超出可计算的范围(超过 100 亿元),请在“工资设置”中检查规则和工资。</source>
        <translation>An amount is out of the range that can be calculated (over 10 billion yuan). Please check the rules and wages in &quot;Pay settings&quot;.</translation>
    </message>
    <message>
        <source>未休月休</source>
        <translation>Unused rest days</translation>
    </message>
    <message>
        <source>超出月休</source>
        <translation>Rest days beyond the allowance</translation>
    </message>
    <message>
        <source>未记录</source>
        <translation>Not recorded</translation>
    </message>
    <message>
        <source>月工资已含</source>
        <translation>covered by the monthly wage</translation>
    </message>
    <message>
        <source>按月工资计</source>
        <translation>paid with the monthly wage</translation>
    </message>
    <message>
        <source>“%1”的工资规则超出允许的范围(每天最多 ±100 天、±1000 万元),无法计算工资。请在“工资设置”中改正后再看。</source>
        <translation>The pay rule of &quot;%1&quot; is out of the allowed range (at most ±100 days and ±10 million yuan a day); the pay cannot be calculated. Please correct it in &quot;Pay settings&quot;.</translation>
    </message>
    <message>
        <source>%1 的月工资有超出允许范围的记录(0 到 1000 万元或月份不对),无法计算工资。请在“工资设置”中改正后再看。</source>
        <translation>A monthly wage of %1 is out of the allowed range (0 to 10 million yuan, or a wrong month); the pay cannot be calculated. Please correct it in &quot;Pay settings&quot;.</translation>
    </message>
    <message>
        <source>%1 的月休设置超出允许的范围(每月 0 到 31 天,状态 1 到 8),无法计算工资。请在“工资设置”中改正后再看。</source>
        <translation>The rest days of %1 are out of the allowed range (0 to 31 days a month, status 1 to 8); the pay cannot be calculated. Please correct them in &quot;Pay settings&quot;.</translation>
    </message>
    <message>
        <source>月休 %1 天(%2),已休 %3 天,剩余 %4 天</source>
        <translation>Rest days %1 (%2), taken %3, left %4</translation>
    </message>
    <message>
        <source>日工资 %1 元(各项按此日工资计算)
</source>
        <translation>Daily pay %1 yuan (every line is worked out from it)
</translation>
    </message>
    <message>
        <source>&lt;p&gt;工资标准 %1 元/月(%2 起) 计薪天数 %3 天 日工资 &lt;b&gt;%4&lt;/b&gt; 元(各项按此日工资计算)&lt;/p&gt;</source>
        <translation>&lt;p&gt;Wage %1 yuan/month (from %2) Paid days %3 Daily pay &lt;b&gt;%4&lt;/b&gt; yuan (every line is worked out from it)&lt;/p&gt;</translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天
</source>
        <translation>
            <numerusform>%1 %n day
</numerusform>
            <numerusform>%1 %n days
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天,月工资已含
</source>
        <translation>
            <numerusform>%1 %n day, covered by the monthly wage
</numerusform>
            <numerusform>%1 %n days, covered by the monthly wage
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天 × (%2) %3 元
</source>
        <translation>
            <numerusform>%1 %n day × (%2) %3 yuan
</numerusform>
            <numerusform>%1 %n days × (%2) %3 yuan
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天,按月工资计
</source>
        <translation>
            <numerusform>%1 %n day, paid with the monthly wage
</numerusform>
            <numerusform>%1 %n days, paid with the monthly wage
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 %n 天 %2 元
</source>
        <translation>
            <numerusform>%1 %n day %2 yuan
</numerusform>
            <numerusform>%1 %n days %2 yuan
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 天</source>
        <translation>
            <numerusform>%1 day</numerusform>
            <numerusform>%1 days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProgramLock</name>
    <message>
        <source>无法打开锁文件 %1(%2)</source>
        <translation>Cannot open the lock file %1 (%2)</translation>
    </message>
    <message>
        <source>另一个 Velmora 正在使用这个数据库</source>
        <translation>another Velmora is using this database</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>信息：</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>RecordImport</name>
    <message>
        <source>导入失败,没有写入任何记录:%1</source>
        <translation>The import failed; no record was written: %1</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>统计表无法写入文件:
</source>
        <translation>The report could not be written to the file:
</translation>
    </message>
    <message>
        <source>对不起,查询到 0 个记录</source>
        <translation>Sorry, no records were found.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source> - 统计信息</source>
        <translation> - Report</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>考勤情况</source>
        <translation>Attendance</translation>
    </message>
    <message>
        <source>图例颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>总计</source>
        <translation>Total</translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportPrint</name>
    <message>
        <source>报表无法打印: </source>
        <translation>The report cannot be printed: </translation>
    </message>
    <message>
        <source>打印机不支持A4纸</source>
        <translation>the printer does not support A4 paper</translation>
    </message>
    <message>
        <source>纸张没有可打印的区域</source>
        <translation>the paper has no printable area</translation>
    </message>
    <message>
        <source>无法写入打印机或文件</source>
        <translation>cannot write to the printer or file</translation>
    </message>
    <message>
        <source>无法开始新的一页</source>
        <translation>cannot start a new page</translation>
    </message>
    <message>
        <source>无法写完打印的页面</source>
        <translation>cannot finish the printed pages</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1 中的数据库密码含有逗号、反斜杠、引号、分号、等号、井号或首尾空格等字符,这个文件格式不能把它原样保存,程序不会用另一个密码打开或创建数据库。请把这一行改成只含字母和数字的密码(与数据库文件的密码相同)。</source>
        <translation>The database password in %1 holds characters such as a comma, backslash, quote, semicolon, equals sign, hash or leading or trailing spaces, which this file format cannot keep exactly; the program will not open or create the database with another password. Please change that line to a password of letters and digits only (the same as the database file&apos;s password).</translation>
    </message>
    <message>
        <source>数据库密码不能为空,也不能含有逗号、反斜杠、引号、分号、等号、井号或首尾空格:设置文件不能把这样的密码原样保存。</source>
        <translation>The database password cannot be empty or hold commas, backslashes, quotes, semicolons, equals signs, hashes or leading or trailing spaces: the settings file cannot keep such a password exactly.</translation>
    </message>
    <message>
        <source>无法把数据库密码写入 %1</source>
        <translation>Cannot write the database password to %1</translation>
    </message>
    <message>
        <source>%1 中 [database] server= 的连接串无法解析,请改正它。</source>
        <translation>The connection string of [database] server= in %1 cannot be read; please correct it.</translation>
    </message>
    <message>
        <source>%1 中 [database] server= 的连接串含有密码。密码不能写在这个文件里,请把它删掉,改写进 ~/.pgpass(权限 0600)。</source>
        <translation>The connection string of [database] server= in %1 holds a password. Passwords must not be kept in this file: remove it and put it in ~/.pgpass (mode 0600) instead.</translation>
    </message>
</context>
<context>
    <name>SheetReader</name>
    <message>
        <source>文件 %1 第 %2 行不是 UTF-8 编码,而文件开头标明是 UTF-8</source>
        <translation>Line %2 of the file %1 is not UTF-8, though the file begins with the UTF-8 mark</translation>
    </message>
    <message>
        <source>无法读取 GB18030 编码的文件 %1</source>
        <translation>Cannot read the GB18030 file %1</translation>
    </message>
    <message>
        <source>文件 %1 第 %2 行既不是 UTF-8 也不是 GB18030 编码,请另存为 UTF-8 或 GB18030 的 CSV 文件</source>
        <translation>Line %2 of the file %1 is neither UTF-8 nor GB18030; save it again as a UTF-8 or GB18030 CSV file</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>读取文件 %1 失败:%2</source>
        <translation>Reading the file %1 failed: %2</translation>
    </message>
    <message>
        <source>第 %1 列的内容超过 1 MB</source>
        <translation>column %1 holds more than 1 MB</translation>
    </message>
    <message>
        <source>引号没有闭合</source>
        <translation>a quote is never closed</translation>
    </message>
    <message>
        <source>无法打开文件 %1:%2</source>
        <translation>Cannot open the file %1: %2</translation>
    </message>
    <message>
        <source>单元格 %1</source>
        <translation>cell %1</translation>
    </message>
    <message>
        <source>文件 %1 不是 Excel 97-2003 工作簿(xls)</source>
        <translation>The file %1 is no Excel 97-2003 workbook (xls)</translation>
    </message>
    <message>
        <source>无法读取工作簿 %1 的第一张工作表</source>
        <translation>Cannot read the first sheet of the workbook %1</translation>
    </message>
    <message>
        <source>文件 %1 不是 Excel 工作簿(xlsx)</source>
        <translation>The file %1 is no Excel workbook (xlsx)</translation>
    </message>
    <message>
        <source>工作簿 %1 已损坏:%2</source>
        <translation>The workbook %1 is damaged: %2</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>

统计表和图例图片等工作文件不能写入。</source>
        <translation>

Working files such as the report and the legend pictures cannot be written.</translation>
    </message>
    <message>
        <source>数据库错误</source>
        <translation>Database error</translation>
    </message>
    <message>
        <source>

程序可以打开,但不能读取或保存任何考勤记录。</source>
        <translation>

The program can open, but it cannot read or save any attendance records.</translation>
    </message>
    <message>
        <source>%1

备份文件夹中有一份完好的备份,是 %2 备份的。要用这份备份恢复数据吗?
损坏的文件不会删除,会改名保留为 %3。</source>
        <translation>%1

The backup folder holds a sound backup taken on %2. Restore the data from it?
The damaged file is not deleted; it is kept as %3.</translation>
    </message>
    <message>
        <source>yyyy年M月d日 HH:mm</source>
        <translation>yyyy-MM-dd HH:mm</translation>
    </message>
    <message>
        <source>已用 %1 的备份恢复了数据。损坏的文件保留在 %2 旁边。</source>
        <translation>The data was restored from the backup of %1. The damaged file is kept beside %2.</translation>
    </message>
    <message>
        <source>数据已恢复</source>
        <translation>Data restored</translation>
    </message>
    <message>
        <source>检查发现数据库文件已损坏:%1

备份文件夹中没有通过检查的备份。请尽快把 %2 复制一份保存,并在“备份与恢复”中立即备份。</source>
        <translation>A check found the database file damaged: %1

No backup in the backup folder passes the check. Please copy %2 somewhere safe soon, and take a backup now under &quot;Backup and restore&quot;.</translation>
    </message>
    <message>
        <source>检查发现数据库文件已损坏:%1

备份文件夹中有一份完好的备份,是 %2 备份的。要用这份备份恢复数据吗?这份备份之后所做的改动会丢失。
损坏的文件不会删除,会改名保留为 %3。</source>
        <translation>A check found the database file damaged: %1

The backup folder holds a sound backup taken on %2. Restore the data from this backup? Changes made since that backup will be lost.
The damaged file is not deleted; it is kept as %3.</translation>
    </message>
    <message>
        <source>正在为数据文件建立索引,以后打开日历和全员月表会更快。
这只在新版本第一次打开这个文件时进行;人多、记录多的文件要一分钟左右,请稍候…</source>
        <translation>Building the data file&apos;s indexes, so that calendars and the month overview open faster.
This happens only the first time this version opens the file; a file with many people and records takes about a minute. Please wait…</translation>
    </message>
    <message>
        <source>整理数据文件</source>
        <translation>Updating the data file</translation>
    </message>
    <message>
        <source>数据库</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>没有恢复:%1。请先关闭其他正在运行的 Velmora。</source>
        <translation>Nothing was restored: %1. Close the other running Velmora first.</translation>
    </message>
    <message>
        <source>今天的自动备份不会进行:%1</source>
        <translation>Today&apos;s automatic backup will not be taken: %1</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Backup</translation>
    </message>
</context>
<context>
    <name>Weekday</name>
    <message>
        <source>星期一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>velmora::BackupCopy</name>
    <message>
        <source>备份没有完成:备份文件夹 %1 所在的磁盘已满。没有留下不完整的备份文件;请腾出磁盘空间,或在 Velmora.ini 中换一个备份文件夹([backup] folder=)。(%2)</source>
        <translation>The backup was not made: the disk holding the backup folder %1 is full. No partial backup file was left behind. Please free some disk space, or choose another backup folder in Velmora.ini ([backup] folder=). (%2)</translation>
    </message>
    <message>
        <source>备份没有完成:不能写入备份文件夹 %1。没有留下不完整的备份文件;请让这个文件夹可以写入,或在 Velmora.ini 中换一个备份文件夹([backup] folder=)。(%2)</source>
        <translation>The backup was not made: the backup folder %1 cannot be written to. No partial backup file was left behind. Please make the folder writable, or choose another backup folder in Velmora.ini ([backup] folder=). (%2)</translation>
    </message>
    <message>
        <source>无法创建这个文件夹</source>
        <translation>the folder cannot be created</translation>
    </message>
    <message>
        <source>备份没有完成:数据库文件 %1 打不开(%2)</source>
        <translation>The backup was not made: the database file %1 cannot be opened (%2)</translation>
    </message>
    <message>
        <source>文件 %1 没有通过完整性检查,已损坏(%2)</source>
        <translation>The file %1 failed the integrity check and is damaged (%2)</translation>
    </message>
    <message>
        <source>不能用 %1 恢复:%2。数据库没有改动。</source>
        <translation>Cannot restore from %1: %2. The database was not changed.</translation>
    </message>
    <message>
        <source>恢复没有进行:当前的数据库没能先备份下来。%1</source>
        <translation>The restore did not start: the current database could not be backed up first. %1</translation>
    </message>
    <message>
        <source>恢复没有进行:%1</source>
        <translation>The restore did not start: %1</translation>
    </message>
    <message>
        <source>恢复没有完成,数据库文件没有换掉:%1</source>
        <translation>The restore did not finish; the database file was not replaced: %1</translation>
    </message>
    <message>
        <source>无法把备份复制到 %1</source>
        <translation>The backup could not be copied to %1</translation>
    </message>
    <message>
        <source>无法把文件 %1 改名保留为 %2(%3)</source>
        <translation>Cannot rename the file %1 to keep it as %2 (%3)</translation>
    </message>
    <message>
        <source>数据在数据库服务器 %1 上,不是一个文件,不能逐字节复制;请用 velmora migrate --to-file 取出一份文件</source>
        <translation>The data is on the database server %1, not in a file, and cannot be copied byte for byte; use velmora migrate --to-file to take a file copy</translation>
    </message>
    <message>
        <source>备份没有完成:不能创建备份文件夹 %1</source>
        <translation>The backup was not completed: the backup folder %1 cannot be created</translation>
    </message>
    <message>
        <source>备份没有完成:%1</source>
        <translation>The backup was not completed: %1</translation>
    </message>
    <message>
        <source>不能用 %1 恢复:%2。服务器上的数据没有改动。</source>
        <translation>Cannot restore from %1: %2. The data on the server was not changed.</translation>
    </message>
    <message>
        <source>备份 %1 是旧版本的格式,不能直接恢复到服务器。请先把它恢复成一个数据库文件并用程序打开一次(程序会把它升级),再用 velmora migrate 搬到服务器。服务器上的数据没有改动。</source>
        <translation>The backup %1 is in the format of an earlier version and cannot be restored onto the server directly. Restore it into a database file first and open that once with the program (which brings it up to date), then move it to the server with velmora migrate. The data on the server was not changed.</translation>
    </message>
    <message>
        <source>恢复没有进行:服务器现在的数据没能先备份下来。%1</source>
        <translation>Nothing was restored: the data the server holds now could not be backed up first. %1</translation>
    </message>
    <message>
        <source>恢复没有完成:%1</source>
        <translation>The restore was not completed: %1</translation>
    </message>
    <message>
        <source>不能创建备份文件夹 %1</source>
        <translation>the backup folder %1 cannot be created</translation>
    </message>
</context>
<context>
    <name>velmora::BackupWindow</name>
    <message>
        <source>备份与恢复</source>
        <translation>Backup and Restore</translation>
    </message>
    <message>
        <source>备份文件夹:%1</source>
        <translation>Backup folder: %1</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>人数</source>
        <translation>People</translation>
    </message>
    <message>
        <source>记录数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>立即备份</source>
        <translation>Back Up Now</translation>
    </message>
    <message>
        <source>恢复所选</source>
        <translation>Restore Selected</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>打不开</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>备份失败</source>
        <translation>Backup Failed</translation>
    </message>
    <message>
        <source>要用 %1 的备份替换现在的数据吗?现在的数据会先另存为一个备份。</source>
        <translation>Replace the current data with the backup of %1? The current data is saved as a backup first.</translation>
    </message>
    <message>
        <source>恢复失败</source>
        <translation>Restore Failed</translation>
    </message>
    <message>
        <source>已恢复 %1 的备份。恢复前的数据已另存为备份。</source>
        <translation>The backup of %1 was restored. The data from before the restore was saved as a backup.</translation>
    </message>
    <message>
        <source>请输入管理员密码</source>
        <translation>Enter the administrator password</translation>
    </message>
    <message>
        <source>管理员密码不对,没有恢复。</source>
        <translation>The administrator password is wrong; nothing was restored.</translation>
    </message>
    <message>
        <source>没有恢复,数据没有改动:%1。请先关闭其他正在运行的 Velmora,再恢复。</source>
        <translation>Nothing was restored and the data is unchanged: %1. Close the other running copies of Velmora first, then restore.</translation>
    </message>
    <message>
        <source>要用 %1 的备份替换服务器 %2 上的全部数据吗?所有电脑看到的数据都会换掉;服务器现在的数据会先另存为一个备份。</source>
        <translation>Replace all data on the server %2 with the backup of %1? Every PC will see the replaced data; the server&apos;s current data is first saved as a backup.</translation>
    </message>
    <message>
        <source>已恢复 %1 的备份。服务器原来的数据已另存为备份。</source>
        <translation>The backup of %1 has been restored. The server&apos;s previous data was saved as a backup.</translation>
    </message>
    <message>
        <source>服务器 %1 上的数据备份成这台电脑上的数据库文件,每一份都能当作文件打开。</source>
        <translation>The data on the server %1 is backed up as database files on this PC; each of them opens as a file.</translation>
    </message>
    <message>
        <source>把服务器 %1 上的全部数据备份成一个文件</source>
        <translation>Back up all data on the server %1 as one file</translation>
    </message>
    <message>
        <source>用所选的备份替换服务器上的全部数据:只有管理员角色可以恢复</source>
        <translation>Replace all data on the server with the chosen backup: only an administrator&apos;s role may restore</translation>
    </message>
</context>
<context>
    <name>velmora::CalendarView</name>
    <message>
        <source>清空颜色</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>输入备注</source>
        <translation>Enter note</translation>
    </message>
    <message numerus="yes">
        <source>%1 起 %n 天</source>
        <translation>
            <numerusform>%n day from %1</numerusform>
            <numerusform>%n days from %1</numerusform>
        </translation>
    </message>
    <message>
        <source>已撤销：%1 %2 %3</source>
        <translation>Undone: %1 %2 %3</translation>
    </message>
    <message>
        <source>已重做：%1 %2 %3</source>
        <translation>Redone: %1 %2 %3</translation>
    </message>
</context>
<context>
    <name>velmora::CommandLine</name>
    <message>
        <source>--overview 不能与 --from/--to 同时使用,请用 --month</source>
        <translation>--overview cannot be used with --from/--to; use --month</translation>
    </message>
    <message>
        <source>--overview 需要 --month YYYY-MM</source>
        <translation>--overview needs --month YYYY-MM</translation>
    </message>
    <message>
        <source>导出这个月的全员月表(每人一行,每天一列,再按状态计数),需要 --month</source>
        <translation>export the month overview of the month (a row per person, a column per day, then the counts per status); needs --month</translation>
    </message>
    <message>
        <source>已导出 %1 的全员月表(%2 人)到 %3</source>
        <translation>Exported the month overview of %1 (%2 people) to %3</translation>
    </message>
    <message>
        <source>输出格式: text(默认)、csv、xlsx 或 pdf;xlsx 和 pdf 须给出 --output</source>
        <translation>Output format: text (default), csv, xlsx or pdf; xlsx and pdf need --output</translation>
    </message>
    <message>
        <source>某人某月的工资单: pay --person 姓名 --month YYYY-MM [--format text|csv|xlsx|pdf] [--output 文件]</source>
        <translation>A person&apos;s pay statement for a month: pay --person NAME --month YYYY-MM [--format text|csv|xlsx|pdf] [--output FILE]</translation>
    </message>
    <message>
        <source>管理员密码: </source>
        <translation>Administrator password: </translation>
    </message>
    <message>
        <source>把备份写到这个文件(不用备份文件夹和保留规则)</source>
        <translation>Write the backup to this file (instead of the backup folder and its keeping rules)</translation>
    </message>
    <message>
        <source>backup 不接受参数 %1</source>
        <translation>backup takes no argument %1</translation>
    </message>
    <message>
        <source>文件 %1 已经存在,没有覆盖它</source>
        <translation>The file %1 already exists; it was not overwritten</translation>
    </message>
    <message>
        <source>已备份到 %1</source>
        <translation>Backed up to %1</translation>
    </message>
    <message>
        <source>用来恢复的备份文件</source>
        <translation>The backup file to restore from</translation>
    </message>
    <message>
        <source>restore 需要一个备份文件,见 velmora restore --help</source>
        <translation>restore needs a backup file, see velmora restore --help</translation>
    </message>
    <message>
        <source>不能用 %1 恢复:%2。数据库没有改动</source>
        <translation>Cannot restore from %1: %2. The database was not changed</translation>
    </message>
    <message>
        <source>备份在 </source>
        <translation>backed up in </translation>
    </message>
    <message>
        <source>改名为 </source>
        <translation>renamed to </translation>
    </message>
    <message>
        <source>已用 %1 恢复数据库 %2;原来的文件已保留(%3)</source>
        <translation>Restored the database %2 from %1; the previous file was kept (%3)</translation>
    </message>
    <message>
        <source>check 不接受参数 %1</source>
        <translation>check takes no argument %1</translation>
    </message>
    <message>
        <source>数据库 %1 完好:能用密码打开,完整性检查通过</source>
        <translation>The database %1 is sound: it opens with its password and passes the integrity check</translation>
    </message>
    <message>
        <source>用法: velmora [子命令 [选项...]]
不带参数时打开程序窗口;带子命令时不开窗口,做完即退出。

子命令:
</source>
        <translation>Usage: velmora [COMMAND [OPTIONS...]]
Without arguments the program opens its window; with a command it opens no window and exits when done.

Commands:
</translation>
    </message>
    <message>
        <source>
  --help     显示本说明
  --version  显示版本

每个子命令的选项: velmora 子命令 --help
退出码: 0 成功;1 数据库无法打开或文件无法写入;2 用法错误。
</source>
        <translation>
  --help     Show this help
  --version  Show the version

Options of each command: velmora COMMAND --help
Exit codes: 0 success; 1 the database cannot be opened or a file cannot be written; 2 usage error.
</translation>
    </message>
    <message>
        <source>缺少子命令,见 velmora --help</source>
        <translation>missing command, see velmora --help</translation>
    </message>
    <message>
        <source>未知选项 %1,见 velmora --help</source>
        <translation>unknown option %1, see velmora --help</translation>
    </message>
    <message>
        <source>未知子命令 %1,见 velmora --help</source>
        <translation>unknown command %1, see velmora --help</translation>
    </message>
    <message>
        <source>使用这个数据库文件(它的 Velmora.ini 在同一文件夹)</source>
        <translation>Use this database file (its Velmora.ini is in the same folder)</translation>
    </message>
    <message>
        <source>找不到数据库文件 %1</source>
        <translation>The database file %1 cannot be found</translation>
    </message>
    <message>
        <source>管理员密码不对,没有执行</source>
        <translation>Wrong administrator password; nothing was done</translation>
    </message>
    <message>
        <source>多余的参数 %1,见 velmora export --help</source>
        <translation>unexpected argument %1, see velmora export --help</translation>
    </message>
    <message>
        <source>缺少 --format(csv、xlsx 或 pdf)</source>
        <translation>missing --format (csv, xlsx or pdf)</translation>
    </message>
    <message>
        <source>未知格式 %1,--format 只能是 csv、xlsx 或 pdf</source>
        <translation>unknown format %1; --format must be csv, xlsx or pdf</translation>
    </message>
    <message>
        <source>缺少 --output 文件名</source>
        <translation>missing --output file name</translation>
    </message>
    <message>
        <source>--month 不能与 --from/--to 同时使用</source>
        <translation>--month cannot be used together with --from/--to</translation>
    </message>
    <message>
        <source>月份 %1 不对,应写成 YYYY-MM</source>
        <translation>invalid month %1; write it as YYYY-MM</translation>
    </message>
    <message>
        <source>--from 和 --to 要同时给出</source>
        <translation>--from and --to must be given together</translation>
    </message>
    <message>
        <source>日期 %1 不对,应写成 YYYY-MM-DD</source>
        <translation>invalid date %1; write it as YYYY-MM-DD</translation>
    </message>
    <message>
        <source>开始日期 %1 晚于结束日期 %2</source>
        <translation>the start date %1 is after the end date %2</translation>
    </message>
    <message>
        <source>文件格式:csv、xlsx 或 pdf</source>
        <translation>File format: csv, xlsx or pdf</translation>
    </message>
    <message>
        <source>只导出这个人(可重复);不给时导出名单上的所有人,按名单顺序</source>
        <translation>Export only this person (may be repeated); without it, everyone on the list, in list order</translation>
    </message>
    <message>
        <source>只导出这个月</source>
        <translation>Export only this month</translation>
    </message>
    <message>
        <source>从这一天起(含)</source>
        <translation>From this day (inclusive)</translation>
    </message>
    <message>
        <source>到这一天止(含)</source>
        <translation>Up to this day (inclusive)</translation>
    </message>
    <message>
        <source>名单中没有 %1</source>
        <translation>%1 is not on the list</translation>
    </message>
    <message>
        <source>已导出 %1 条记录到 %2</source>
        <translation>Exported %1 records to %2</translation>
    </message>
    <message>
        <source>把考勤记录导出为 CSV、Excel(xlsx)或 PDF 文件</source>
        <translation>Export attendance records as a CSV, Excel (xlsx) or PDF file</translation>
    </message>
    <message>
        <source>名单中的姓名</source>
        <translation>A name on the list</translation>
    </message>
    <message>
        <source>月工资,单位元,最多两位小数,例如 5000 或 4850.50</source>
        <translation>Monthly wage in yuan, at most two decimals, e.g. 5000 or 4850.50</translation>
    </message>
    <message>
        <source>从这个月起适用(YYYY-MM)</source>
        <translation>Applies from this month (YYYY-MM)</translation>
    </message>
    <message>
        <source>wage set 需要姓名和金额两个参数,见 velmora wage --help</source>
        <translation>wage set needs two arguments, a name and an amount, see velmora wage --help</translation>
    </message>
    <message>
        <source>金额应为不带符号的元数,最多两位小数,不超过 10000000,例如 5000 或 4850.50</source>
        <translation>the amount must be yuan without a sign, at most two decimals, no more than 10000000, e.g. 5000 or 4850.50</translation>
    </message>
    <message>
        <source>缺少 --from YYYY-MM(从哪个月起适用)</source>
        <translation>missing --from YYYY-MM (the month it applies from)</translation>
    </message>
    <message>
        <source>--from 的月份应写成 YYYY-MM,例如 2026-05</source>
        <translation>write the month of --from as YYYY-MM, e.g. 2026-05</translation>
    </message>
    <message>
        <source>工资无法写入数据库</source>
        <translation>The wage could not be written to the database</translation>
    </message>
    <message>
        <source>已设置 %1 从 %2 起的月工资 %3 元</source>
        <translation>Set the monthly wage of %1 from %2 to %3 yuan</translation>
    </message>
    <message>
        <source>月份(YYYY-MM)</source>
        <translation>Month (YYYY-MM)</translation>
    </message>
    <message>
        <source>多余的参数 %1,见 velmora pay --help</source>
        <translation>unexpected argument %1, see velmora pay --help</translation>
    </message>
    <message>
        <source>--month 的月份应写成 YYYY-MM,例如 2026-05</source>
        <translation>write the month of --month as YYYY-MM, e.g. 2026-05</translation>
    </message>
    <message>
        <source>备份数据库(默认放进备份文件夹)</source>
        <translation>Back up the database (into the backup folder by default)</translation>
    </message>
    <message>
        <source>用一份备份恢复数据库</source>
        <translation>Restore the database from a backup</translation>
    </message>
    <message>
        <source>检查数据库能否打开、是否完好</source>
        <translation>Check that the database opens and is sound</translation>
    </message>
    <message>
        <source>用法: velmora pay --person 姓名 --month YYYY-MM [--format text|csv|xlsx|pdf] [--output 文件]</source>
        <translation>usage: velmora pay --person NAME --month YYYY-MM [--format text|csv|xlsx|pdf] [--output FILE]</translation>
    </message>
    <message>
        <source>--format 只能是 text、csv、xlsx 或 pdf</source>
        <translation>--format must be text, csv, xlsx or pdf</translation>
    </message>
    <message>
        <source>--output 的文件名是空的</source>
        <translation>--output needs a file name</translation>
    </message>
    <message>
        <source>%1 格式要写入文件,请用 --output 给出文件名</source>
        <translation>the %1 format is written to a file: give one with --output</translation>
    </message>
    <message>
        <source>已把工资单写入 %1</source>
        <translation>Wrote the pay statement to %1</translation>
    </message>
    <message>
        <source>导入节假日日历或列出节假日</source>
        <translation>Import a holiday calendar or list the holidays</translation>
    </message>
    <message>
        <source>用法: velmora holidays import 文件.ics [--dry-run] [--keep] 或 velmora holidays list [--year YYYY]</source>
        <translation>Usage: velmora holidays import FILE.ics [--dry-run] [--keep] or velmora holidays list [--year YYYY]</translation>
    </message>
    <message>
        <source>holidays import 需要一个日历文件,见 velmora holidays --help</source>
        <translation>holidays import needs a calendar file, see velmora holidays --help</translation>
    </message>
    <message>
        <source>日期无法保存到数据库,没有导入任何日期</source>
        <translation>The dates could not be saved to the database; no dates were imported</translation>
    </message>
    <message>
        <source>可导入 %1 天(试运行,没有写入)</source>
        <translation>%1 days can be imported (dry run, nothing written)</translation>
    </message>
    <message>
        <source>已导入 %1 天</source>
        <translation>%1 days imported</translation>
    </message>
    <message>
        <source>保留了您已设置的 %1 天</source>
        <translation>Kept %1 days you had set</translation>
    </message>
    <message>
        <source>替换了您已设置的 %1 天</source>
        <translation>Replaced %1 days you had set</translation>
    </message>
    <message>
        <source>  第 %1 个事件 %2:%3</source>
        <translation>  event %1 %2: %3</translation>
    </message>
    <message>
        <source>--year 应是四位数的年份,例如 2026</source>
        <translation>--year must be a four-digit year, for example 2026</translation>
    </message>
    <message>
        <source>普通日</source>
        <translation>Ordinary day</translation>
    </message>
    <message>
        <source>自设</source>
        <translation>yours</translation>
    </message>
    <message>
        <source>内置</source>
        <translation>built-in</translation>
    </message>
    <message>
        <source>import 导入日历文件;list 列出节假日</source>
        <translation>import: import a calendar file; list: list the holidays</translation>
    </message>
    <message>
        <source>要导入的 iCalendar 日历文件(.ics)</source>
        <translation>The iCalendar file (.ics) to import</translation>
    </message>
    <message>
        <source>只读取并报告,不写入数据库</source>
        <translation>Only read and report; write nothing to the database</translation>
    </message>
    <message>
        <source>导入时保留您已设置的日期(默认用日历替换)</source>
        <translation>Keep the dates you have set (by default the calendar replaces them)</translation>
    </message>
    <message>
        <source>list 只列出这一年(YYYY)</source>
        <translation>list only this year (YYYY)</translation>
    </message>
    <message>
        <source>无法核对当前数据库的管理员密码,没有恢复:%1
如果这个文件确实已损坏,请先把它改名移开,再恢复。</source>
        <translation>Cannot check the administrator password of the current database, so nothing was restored: %1
If this file is really damaged, rename it or move it away first, then restore.</translation>
    </message>
    <message>
        <source>不能恢复数据库 %1:%2。请先关闭程序再恢复。数据库没有改动</source>
        <translation>Cannot restore the database %1: %2. Close the program first, then restore. The database was not changed</translation>
    </message>
    <message>
        <source>从 CSV、Excel(xlsx)或 Excel 97-2003(xls)文件导入考勤记录</source>
        <translation>Import attendance records from a CSV, Excel (xlsx) or Excel 97-2003 (xls) file</translation>
    </message>
    <message>
        <source>要导入的文件</source>
        <translation>The file to import</translation>
    </message>
    <message>
        <source>文件格式:csv、xlsx 或 xls(不给时按文件扩展名)</source>
        <translation>File format: csv, xlsx or xls (by the file name extension when not given)</translation>
    </message>
    <message>
        <source>月表的月份(文件标题行没有写月份时)</source>
        <translation>The month of a month sheet (when its title row names none)</translation>
    </message>
    <message>
        <source>只检查并统计,不写入任何记录</source>
        <translation>Only check and count; write no record</translation>
    </message>
    <message>
        <source>已标记为其他状态的日子:skip 跳过(默认)或 replace 替换</source>
        <translation>Days marked with another status: skip them (default) or replace them</translation>
    </message>
    <message>
        <source>把名单中没有的人加入名单</source>
        <translation>Add the people not on the list to the list</translation>
    </message>
    <message>
        <source>缺少要导入的文件,见 velmora import --help</source>
        <translation>missing the file to import, see velmora import --help</translation>
    </message>
    <message>
        <source>多余的参数 %1,见 velmora import --help</source>
        <translation>unexpected argument %1, see velmora import --help</translation>
    </message>
    <message>
        <source>未知格式 %1,--format 只能是 csv、xlsx 或 xls</source>
        <translation>unknown format %1; --format must be csv, xlsx or xls</translation>
    </message>
    <message>
        <source>看不出文件格式,请加 --format csv、xlsx 或 xls</source>
        <translation>the file format is not known; add --format csv, xlsx or xls</translation>
    </message>
    <message>
        <source>--on-conflict 只能是 skip 或 replace,不是 %1</source>
        <translation>--on-conflict must be skip or replace, not %1</translation>
    </message>
    <message>
        <source>找不到文件 %1</source>
        <translation>The file %1 cannot be found</translation>
    </message>
    <message>
        <source>数据库文件只能读,不能导入</source>
        <translation>The database file can only be read; nothing can be imported</translation>
    </message>
    <message>
        <source>另有 %1 处错误</source>
        <translation>%1 more errors</translation>
    </message>
    <message>
        <source>新增 %1 天,替换 %2 天,跳过 %3 天(已标记为其他状态),不变 %4 天</source>
        <translation>%1 days added, %2 replaced, %3 skipped (marked with another status), %4 unchanged</translation>
    </message>
    <message>
        <source>文件有 %1 处错误,没有导入任何记录</source>
        <translation>the file has %1 errors; no record was imported</translation>
    </message>
    <message>
        <source>名单中没有 %1;加上 --add-names 把他们加入名单,没有导入任何记录</source>
        <translation>%1 not on the list; add --add-names to add them; no record was imported</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>试导入(没有写入):%1</source>
        <translation>Dry run (nothing written): %1</translation>
    </message>
    <message>
        <source>将加入名单:%1</source>
        <translation>Would be added to the list: %1</translation>
    </message>
    <message>
        <source>导入失败,没有写入任何记录</source>
        <translation>The import failed; no record was written</translation>
    </message>
    <message>
        <source>已导入:%1</source>
        <translation>Imported: %1</translation>
    </message>
    <message>
        <source>已加入名单:%1</source>
        <translation>Added to the list: %1</translation>
    </message>
    <message>
        <source>从 CSV、Excel(xlsx、xls)文件导入考勤记录</source>
        <translation>Import attendance records from CSV or Excel (xlsx, xls) files</translation>
    </message>
    <message>
        <source>用法: velmora wage set 姓名 金额 --from YYYY-MM [--rest-days N] [--rest-status 1-8] | wage list [--person 姓名] | wage remove 姓名 --from YYYY-MM</source>
        <translation>Usage: velmora wage set NAME AMOUNT --from YYYY-MM [--rest-days N] [--rest-status 1-8] | wage list [--person NAME] | wage remove NAME --from YYYY-MM</translation>
    </message>
    <message>
        <source>--rest-days 应为 0 到 31 的整数,例如 4</source>
        <translation>--rest-days must be a whole number from 0 to 31, e.g. 4</translation>
    </message>
    <message>
        <source>--rest-status 应为状态编号 1 到 8</source>
        <translation>--rest-status must be a status number from 1 to 8</translation>
    </message>
    <message>
        <source>--rest-status 要和 --rest-days 一起给出</source>
        <translation>--rest-status needs --rest-days</translation>
    </message>
    <message>
        <source>,每月月休 %1 天(%2)</source>
        <translation>, %1 rest days a month (%2)</translation>
    </message>
    <message>
        <source>%1 起</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>%1 元/月</source>
        <translation>%1 yuan/month</translation>
    </message>
    <message>
        <source>月休 %1 天(%2)</source>
        <translation>%1 rest days (%2)</translation>
    </message>
    <message>
        <source>wage remove 需要一个姓名,见 velmora wage --help</source>
        <translation>wage remove needs a name, see velmora wage --help</translation>
    </message>
    <message>
        <source>%1 没有从 %2 起的工资,没有删除任何内容</source>
        <translation>%1 has no wage from %2; nothing was removed</translation>
    </message>
    <message>
        <source>工资无法从数据库删除</source>
        <translation>The wage could not be removed from the database</translation>
    </message>
    <message>
        <source>已删除 %1 从 %2 起的工资</source>
        <translation>Removed the wage of %1 from %2</translation>
    </message>
    <message>
        <source>set 设置月工资,list 列出工资,remove 删除某月起的工资</source>
        <translation>set sets a monthly wage, list lists the wages, remove removes the wage from a month</translation>
    </message>
    <message>
        <source>set: 每月月休天数(0 到 31),未休的按工资设置计酬</source>
        <translation>set: rest days a month (0 to 31); unused ones are paid as the pay settings say</translation>
    </message>
    <message>
        <source>set: 算作月休的状态编号(默认 2,休假)</source>
        <translation>set: the status number that counts as rest (default 2, 休假)</translation>
    </message>
    <message>
        <source>list: 只列出这个人</source>
        <translation>list: only this person</translation>
    </message>
    <message>
        <source>月工资和月休: wage set 姓名 金额 --from YYYY-MM [--rest-days N]、wage list [--person 姓名]、wage remove 姓名 --from YYYY-MM</source>
        <translation>Monthly wages and rest days: wage set NAME AMOUNT --from YYYY-MM [--rest-days N], wage list [--person NAME], wage remove NAME --from YYYY-MM</translation>
    </message>
    <message>
        <source>备份不能写到标准输出,请给出文件名</source>
        <translation>a backup cannot be written to standard output; give a file name</translation>
    </message>
    <message>
        <source>无法写入文件 %1:%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>--%1 只能给一次</source>
        <translation>--%1 may be given only once</translation>
    </message>
    <message>
        <source>只有 csv 格式可以写到标准输出(--output -)</source>
        <translation>only the csv format can be written to standard output (--output -)</translation>
    </message>
    <message>
        <source>写入这个文件(已有的文件在导出完成后被替换);- 表示标准输出(只限 csv)</source>
        <translation>write to this file (an existing file is replaced once the export is complete); - means standard output (csv only)</translation>
    </message>
    <message>
        <source>写入这个文件(已有的文件在写完后被替换);不给或给 - 时 text 和 csv 输出到标准输出</source>
        <translation>write to this file (an existing file is replaced once it is written); without it, or with -, text and csv go to standard output</translation>
    </message>
    <message>
        <source>%1 格式不能写到标准输出,请用 --output 给出文件名</source>
        <translation>the %1 format cannot be written to standard output; give a file name with --output</translation>
    </message>
    <message>
        <source>已用 %1 恢复数据库 %2</source>
        <translation>Restored the database %2 from %1</translation>
    </message>
    <message>
        <source>用法: %1</source>
        <translation>Usage: %1</translation>
    </message>
    <message>
        <source>[选项]</source>
        <translation>[options]</translation>
    </message>
    <message>
        <source>选项:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>参数:</source>
        <translation>Arguments:</translation>
    </message>
    <message>
        <source>%1 后面缺少值</source>
        <translation>missing value after %1</translation>
    </message>
    <message>
        <source>%1 不带值</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>必须给出的选项: %1</source>
        <translation>Required options: %1</translation>
    </message>
    <message>
        <source>显示本说明</source>
        <translation>Show this help</translation>
    </message>
    <message>
        <source>未知选项 %1,见 velmora %2 --help</source>
        <translation>unknown option %1, see velmora %2 --help</translation>
    </message>
    <message>
        <source>金额不能是负数: %1</source>
        <translation>a negative amount is not allowed: %1</translation>
    </message>
    <message>
        <source>init 在服务器的空数据库里建立 Velmora 的表和角色</source>
        <translation>init makes Velmora&apos;s tables and roles in an empty server database</translation>
    </message>
    <message>
        <source>PostgreSQL 服务器的连接串(service=名称、postgresql://… 或 键=值);密码放在 ~/.pgpass</source>
        <translation>the PostgreSQL server&apos;s connection string (service=NAME, postgresql://… or key=value); passwords go in ~/.pgpass</translation>
    </message>
    <message>
        <source>用法: velmora server init --server CONNINFO</source>
        <translation>Usage: velmora server init --server CONNINFO</translation>
    </message>
    <message>
        <source>server init 需要 --server CONNINFO,见 velmora server --help</source>
        <translation>server init needs --server CONNINFO, see velmora server --help</translation>
    </message>
    <message>
        <source>%1	%2 行	校验 %3</source>
        <translation>%1	%2 rows	checksum %3</translation>
    </message>
    <message>
        <source>已把 %1 复制到服务器 %2,每个表的行数和校验都一致</source>
        <translation>Copied %1 to the server %2; every table&apos;s row count and checksum agree</translation>
    </message>
    <message>
        <source>迁移不能写到标准输出,请给出文件名</source>
        <translation>A migration cannot write to standard output; give a file name</translation>
    </message>
    <message>
        <source>已把服务器 %1 的数据写成文件 %2,每个表的行数和校验都一致</source>
        <translation>Wrote the server %1 into the file %2; every table&apos;s row count and checksum agree</translation>
    </message>
    <message>
        <source>把数据库文件复制到这个已初始化的空服务器数据库(连接串)</source>
        <translation>copy the database file into this initialised, empty server database (connection string)</translation>
    </message>
    <message>
        <source>把服务器数据库写成这个新的数据库文件(文件不能已存在)</source>
        <translation>write the server database into this new database file (which must not exist)</translation>
    </message>
    <message>
        <source>--to-file 时读取的服务器(连接串);密码放在 ~/.pgpass</source>
        <translation>the server --to-file reads (connection string); passwords go in ~/.pgpass</translation>
    </message>
    <message>
        <source>用法: velmora migrate --to-server CONNINFO [--database FILE] 或 velmora migrate --to-file FILE --server CONNINFO</source>
        <translation>Usage: velmora migrate --to-server CONNINFO [--database FILE] or velmora migrate --to-file FILE --server CONNINFO</translation>
    </message>
    <message>
        <source>把数据库文件搬到服务器,或把服务器写成文件</source>
        <translation>Move the database file to a server, or write a server into a file</translation>
    </message>
    <message>
        <source>在 PostgreSQL 服务器上建立共用的数据库</source>
        <translation>Set up the shared database on a PostgreSQL server</translation>
    </message>
    <message>
        <source>文件 %1 是旧版本的格式,请先用程序打开它一次(程序会把它升级),再迁移</source>
        <translation>The file %1 is in an earlier version&apos;s format; open it once with the program (which brings it up to date), then migrate it</translation>
    </message>
    <message>
        <source>名单上的姓名</source>
        <translation>A name on the roster</translation>
    </message>
    <message>
        <source>要标记的日子</source>
        <translation>The day to mark</translation>
    </message>
    <message>
        <source>状态:1–8 或图例中的名称;clear 清空颜色(连同备注,与“清空颜色”一样)</source>
        <translation>Status: 1-8 or a caption of the legend; clear clears the colour and the note, as &quot;Clear&quot; does</translation>
    </message>
    <message>
        <source>同时把这段文字存为这一天的备注(给空文字即删去备注)</source>
        <translation>Also store this text as the day&apos;s note (an empty text removes the note)</translation>
    </message>
    <message>
        <source>缺少参数,应写成 velmora mark 姓名 YYYY-MM-DD 状态|clear,见 velmora mark --help</source>
        <translation>missing arguments, write velmora mark NAME YYYY-MM-DD STATUS|clear, see velmora mark --help</translation>
    </message>
    <message>
        <source>多余的参数 %1,见 velmora mark --help</source>
        <translation>unexpected argument %1, see velmora mark --help</translation>
    </message>
    <message>
        <source>姓名是空的</source>
        <translation>the name is empty</translation>
    </message>
    <message>
        <source>数据库文件只能读,不能标记</source>
        <translation>the database file is read-only and cannot be marked</translation>
    </message>
    <message>
        <source>名单中没有 %1,没有标记(请先把这个人加入名单)</source>
        <translation>%1 is not on the roster, nothing marked (add the person to the roster first)</translation>
    </message>
    <message>
        <source>状态 %1 不对,应为 1–8、clear 或图例中的名称:%2</source>
        <translation>status %1 is not valid; use 1-8, clear or a caption of the legend: %2</translation>
    </message>
    <message>
        <source>标记失败,没有写入</source>
        <translation>marking failed, nothing was written</translation>
    </message>
    <message>
        <source>已清空 %1 %2 的颜色</source>
        <translation>Cleared the colour of %1 on %2</translation>
    </message>
    <message>
        <source>已标记 %1 %2:%3</source>
        <translation>Marked %1 on %2: %3</translation>
    </message>
    <message>
        <source>%1,备注已存</source>
        <translation>%1, note stored</translation>
    </message>
    <message>
        <source>标记名单上一个人某一天的状态或备注</source>
        <translation>Mark the status or note of one person&apos;s day</translation>
    </message>
    <message>
        <source>使用 PostgreSQL 服务器上的数据库(连接串),不用文件;密码放在 ~/.pgpass</source>
        <translation>Use the database on a PostgreSQL server (connection string) instead of the file; keep the password in ~/.pgpass</translation>
    </message>
    <message>
        <source>--server 和 --database 只能给一个</source>
        <translation>Give only one of --server and --database</translation>
    </message>
    <message>
        <source>不能用 %1 恢复:%2。服务器上的数据没有改动</source>
        <translation>Cannot restore from %1: %2. The data on the server was not changed</translation>
    </message>
    <message>
        <source>要用 %1 替换服务器 %2 上的全部数据吗?所有电脑看到的数据都会换掉;服务器现在的数据会先另存为一个备份。确认请输入 yes: </source>
        <translation>Replace all data on the server %2 with %1? Every PC will see the replaced data; the server&apos;s current data is first saved as a backup. Type yes to confirm: </translation>
    </message>
    <message>
        <source>没有确认,服务器上的数据没有改动</source>
        <translation>Not confirmed; the data on the server was not changed</translation>
    </message>
    <message>
        <source>已用 %1 恢复服务器 %2 上的数据;原来的数据已备份为 %3</source>
        <translation>Restored the data on the server %2 from %1; the previous data was backed up as %3</translation>
    </message>
    <message>
        <source>恢复到服务器时不再询问,直接替换服务器上的全部数据(用于脚本)</source>
        <translation>When restoring onto a server, do not ask: replace all data on the server at once (for scripts)</translation>
    </message>
</context>
<context>
    <name>velmora::DailyBackup</name>
    <message>
        <source>备份没有完成:新备份没有通过完整性检查,已删除(%1)。数据库文件本身通过了检查;请检查备份文件夹所在的磁盘。</source>
        <translation>The backup was not completed: the new backup failed the integrity check and was deleted (%1). The database file itself passed the check; please check the disk that holds the backup folder.</translation>
    </message>
    <message>
        <source>正在备份…</source>
        <translation>Backing up…</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>备份没有完成:不能创建备份文件夹 %1。请在 Velmora.ini 中换一个备份文件夹([backup] folder=)。</source>
        <translation>The backup was not made: the backup folder %1 cannot be created. Please choose another backup folder in Velmora.ini ([backup] folder=).</translation>
    </message>
    <message>
        <source>备份失败</source>
        <translation>Backup Failed</translation>
    </message>
    <message>
        <source>备份没有完成:%1</source>
        <translation>The backup was not completed: %1</translation>
    </message>
</context>
<context>
    <name>velmora::DayPopup</name>
    <message>
        <source>清空颜色</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>填写备注</source>
        <translation>Add note</translation>
    </message>
</context>
<context>
    <name>velmora::ExportControls</name>
    <message>
        <source>CSV 文件(.csv)</source>
        <translation>CSV file (.csv)</translation>
    </message>
    <message>
        <source>Excel 工作簿(.xlsx)</source>
        <translation>Excel workbook (.xlsx)</translation>
    </message>
    <message>
        <source>PDF 文件(.pdf)</source>
        <translation>PDF file (.pdf)</translation>
    </message>
    <message>
        <source>CSV 文件(*.csv)</source>
        <translation>CSV file (*.csv)</translation>
    </message>
    <message>
        <source>Excel 工作簿(*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
    <message>
        <source>PDF 文件(*.pdf)</source>
        <translation>PDF file (*.pdf)</translation>
    </message>
    <message>
        <source>正在导出…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>velmora::HolidaySettingsWindow</name>
    <message>
        <source>普通日</source>
        <translation>Normal day</translation>
    </message>
    <message>
        <source>节假日设置</source>
        <translation>Holidays</translation>
    </message>
    <message>
        <source>内置 2004–2026 年国务院公布的放假和调休安排。尚未公布的年份或本地习惯,可在这里添加;这里的设置优先于内置安排。</source>
        <translation>The official holidays and make-up workdays for 2004–2026 are built in. Add years not yet announced or local customs here; these settings take precedence.</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>如 国庆节</source>
        <translation>e.g. National Day</translation>
    </message>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>修改(&amp;M)</source>
        <translation>&amp;Change</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>导入日历(&amp;I)…</source>
        <translation>&amp;Import…</translation>
    </message>
    <message>
        <source>关闭(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>%1 已有设置,是否替换?</source>
        <translation>%1 already has a setting. Replace it?</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>请先在列表中选择要修改的日期。</source>
        <translation>First choose the date to change in the list.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先在列表中选择要删除的日期。</source>
        <translation>First choose the date to delete in the list.</translation>
    </message>
    <message>
        <source>是否删除 %1 的设置?删除后这一天按内置安排显示。</source>
        <translation>Delete the setting of %1? The day then follows the built-in schedule.</translation>
    </message>
    <message>
        <source>导入节假日日历</source>
        <translation>Import holiday calendar</translation>
    </message>
    <message>
        <source>iCalendar 日历 (*.ics);;所有文件 (*)</source>
        <translation>iCalendar files (*.ics);;All files (*)</translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation>Import failed</translation>
    </message>
    <message>
        <source>已导入 %1 天的节假日设置。</source>
        <translation>Imported the settings of %1 days.</translation>
    </message>
    <message>
        <source>导入完成</source>
        <translation>Import finished</translation>
    </message>
    <message>
        <source>删除这次导入的日期(&amp;R)</source>
        <translation>&amp;Remove this import&apos;s days</translation>
    </message>
    <message>
        <source>导入记录</source>
        <translation>Imports</translation>
    </message>
    <message>
        <source>%1(%2 导入,%3 天)</source>
        <translation>%1 (imported %2, %3 days)</translation>
    </message>
    <message>
        <source>正在读取日历文件…</source>
        <translation>Reading the calendar file…</translation>
    </message>
    <message>
        <source>日历中有 %1 天(如 %2)您已经设置过。

选“是”用日历的设置替换它们,选“否”保留您的设置、只导入其他日期。</source>
        <translation>You have already set %1 days of the calendar (such as %2).

Choose Yes to replace them with the calendar&apos;s, No to keep yours and import only the other dates.</translation>
    </message>
    <message>
        <source>日期无法保存到数据库,没有导入任何日期。</source>
        <translation>The dates could not be saved to the database; no dates were imported.</translation>
    </message>
    <message>
        <source>保留了您已设置的 %1 天。</source>
        <translation>Kept %1 days you had set.</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>是否删除这次导入的全部日期?
%1
删除后这些天按内置安排显示。</source>
        <translation>Remove all the days of this import?
%1
Those days then follow the built-in schedule.</translation>
    </message>
</context>
<context>
    <name>velmora::ImportWindow</name>
    <message>
        <source>新增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>跳过(已标记)</source>
        <translation>Skip (marked)</translation>
    </message>
    <message>
        <source>不变</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>导入考勤记录</source>
        <translation>Import attendance records</translation>
    </message>
    <message>
        <source>CSV(UTF-8 或 GB18030)、xlsx 或 xls 文件</source>
        <translation>A CSV (UTF-8 or GB18030), xlsx or xls file</translation>
    </message>
    <message>
        <source>选择文件…</source>
        <translation>Choose a file…</translation>
    </message>
    <message>
        <source>月表的月份</source>
        <translation>Month of a month sheet</translation>
    </message>
    <message>
        <source>月表(每人一行、每天一列)的标题行没有写月份时,在这里指定</source>
        <translation>When the title row of a month sheet (a row per person, a column per day) names no month, choose it here</translation>
    </message>
    <message>
        <source>跳过已标记为其他状态的日子</source>
        <translation>Skip days marked with another status</translation>
    </message>
    <message>
        <source>用文件中的状态替换</source>
        <translation>Replace them with the file&apos;s status</translation>
    </message>
    <message>
        <source>手动选择列</source>
        <translation>Choose the columns</translation>
    </message>
    <message>
        <source>姓名列</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日期列</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>状态列</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>备注列</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>请选择要导入的文件。</source>
        <translation>Choose the file to import.</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>备注或错误原因</source>
        <translation>Note or error</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>文件:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>选择要导入的文件</source>
        <translation>Choose the file to import</translation>
    </message>
    <message>
        <source>表格文件 (*.csv *.xlsx *.xls);;所有文件 (*)</source>
        <translation>Spreadsheets (*.csv *.xlsx *.xls);;All files (*)</translation>
    </message>
    <message>
        <source>(无)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>第 %1 列 %2</source>
        <translation>column %1 %2</translation>
    </message>
    <message>
        <source>新增 %1 天,替换 %2 天,跳过 %3 天(已标记为其他状态),不变 %4 天,错误 %5 处。</source>
        <translation>%1 days to add, %2 to replace, %3 to skip (marked with another status), %4 unchanged, %5 errors.</translation>
    </message>
    <message>
        <source>月表 %1:</source>
        <translation>Month sheet %1: </translation>
    </message>
    <message>
        <source>名单中没有:%1。</source>
        <translation> Not on the list: %1.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>有错误时不会导入任何记录,请改正文件后重新选择。</source>
        <translation> Nothing is imported while there are errors; correct the file and choose it again.</translation>
    </message>
    <message>
        <source>(无状态)</source>
        <translation>(no status)</translation>
    </message>
    <message>
        <source>名单中没有下列人员:
%1

把他们加入名单并导入吗?</source>
        <translation>These people are not on the list:
%1

Add them to the list and import?</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>正在备份…</source>
        <translation>Backing up…</translation>
    </message>
    <message>
        <source>导入前没能备份数据文件,没有导入:%1</source>
        <translation>The data file could not be backed up before the import; nothing was imported: %1</translation>
    </message>
    <message>
        <source>没有导入任何记录。</source>
        <translation>No record was imported.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>已导入:新增 %1 天,替换 %2 天,跳过 %3 天,不变 %4 天。</source>
        <translation>Imported: %1 days added, %2 replaced, %3 skipped, %4 unchanged.</translation>
    </message>
    <message>
        <source>从 CSV、xlsx 或 xls 文件导入考勤记录</source>
        <translation>Import attendance records from a CSV, xlsx or xls file</translation>
    </message>
</context>
<context>
    <name>velmora::LegendEditor</name>
    <message>
        <source>编辑考勤图例颜色</source>
        <translation>Edit the attendance legend</translation>
    </message>
    <message>
        <source>编辑颜色：</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>编辑文本：</source>
        <translation>Caption:</translation>
    </message>
    <message>
        <source>保存设置(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>取消(&amp;E)</source>
        <translation>Canc&amp;el</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>是否确认退出设置?</source>
        <translation>Leave without saving?</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>velmora::LoginWindow</name>
    <message>
        <source>管理员登陆</source>
        <translation>Administrator login</translation>
    </message>
    <message>
        <source>帐号</source>
        <translation>User</translation>
    </message>
    <message>
        <source>(初始密码为864250)</source>
        <translation>(initial: 864250)</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>提示:如果密码设置为864250,则软件打开时不需要登陆</source>
        <translation>Tip: with password 864250, no login at start</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>登陆</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>对不起,登陆密码错误</source>
        <translation>Sorry, the password is wrong.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请输入旧密码</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <source>旧密码输入错误,请重新输入</source>
        <translation>The old password is wrong. Please try again.</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <source>新密码不能为空</source>
        <translation>The new password cannot be empty.</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Enter the new password again</translation>
    </message>
    <message>
        <source>两次输入的新密码不一致,密码没有修改</source>
        <translation>The two new passwords differ; the password was not changed.</translation>
    </message>
    <message>
        <source>新密码设置失败,密码没有修改</source>
        <translation>The new password could not be set; the password was not changed.</translation>
    </message>
    <message>
        <source>新密码设置成功,请牢记</source>
        <translation>The new password is set. Please remember it.</translation>
    </message>
</context>
<context>
    <name>velmora::MainWindow</name>
    <message>
        <source>登陆(&amp;L)</source>
        <translation>&amp;Log in</translation>
    </message>
    <message>
        <source>统计表</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>关闭(&amp;E)</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>编辑名单</source>
        <translation>Edit names</translation>
    </message>
    <message>
        <source>全员月表</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>全员月表 (Ctrl+M)</source>
        <translation>Month overview of everyone (Ctrl+M)</translation>
    </message>
    <message>
        <source>工资设置</source>
        <translation>Pay settings</translation>
    </message>
    <message>
        <source>工资设置 (Ctrl+G)</source>
        <translation>Pay settings (Ctrl+G)</translation>
    </message>
    <message>
        <source>数据库错误</source>
        <translation>Database error</translation>
    </message>
    <message>
        <source>与数据库服务器 %1 的连接断开了,正在重新连接…</source>
        <translation>The connection to the database server %1 dropped; reconnecting…</translation>
    </message>
    <message>
        <source>已重新连接到数据库服务器 %1(%2)</source>
        <translation>Connected to the database server %1 again (%2)</translation>
    </message>
</context>
<context>
    <name>velmora::Migration</name>
    <message>
        <source>无法读取文件的表 %1:%2</source>
        <translation>Cannot read the file&apos;s table %1: %2</translation>
    </message>
    <message>
        <source>服务器上的表 %1 出错:%2</source>
        <translation>The server&apos;s table %1 failed: %2</translation>
    </message>
    <message>
        <source>服务器数据库 %1 还没有初始化,请先运行 velmora server init。服务器没有改动</source>
        <translation>The server database %1 is not initialised; run velmora server init first. The server was not changed</translation>
    </message>
    <message>
        <source>服务器数据库 %1 的表不是这个版本的程序建立的,服务器没有改动</source>
        <translation>The tables of the server database %1 were not made by this version of the program; the server was not changed</translation>
    </message>
    <message>
        <source>服务器数据库 %1 不是空的:表 %2 已有 %3 行。迁移只写入刚初始化的空数据库,服务器没有改动</source>
        <translation>The server database %1 is not empty: table %2 already holds %3 rows. A migration only writes into a newly initialised, empty database; the server was not changed</translation>
    </message>
    <message>
        <source>无法写入新文件的表 %1:%2</source>
        <translation>Cannot write the new file&apos;s table %1: %2</translation>
    </message>
    <message>
        <source>表 %1 复制后核对不符(服务器 %2 行,文件 %3 行)</source>
        <translation>Table %1 did not match after copying (server %2 rows, file %3 rows)</translation>
    </message>
    <message>
        <source>文件 %1 已经存在,没有覆盖它</source>
        <translation>The file %1 already exists and was not overwritten</translation>
    </message>
    <message>
        <source>服务器数据库 %1 里没有 Velmora 的表</source>
        <translation>The server database %1 holds no Velmora tables</translation>
    </message>
    <message>
        <source>服务器数据库 %1 的表不是这个版本的程序建立的</source>
        <translation>The tables of the server database %1 were not made by this version of the program</translation>
    </message>
    <message>
        <source>无法把新文件命名为 %1</source>
        <translation>Cannot give the new file the name %1</translation>
    </message>
    <message>
        <source>没有写出文件 %1:%2</source>
        <translation>The file %1 was not written: %2</translation>
    </message>
    <message>
        <source>服务器 %1 上的表 %2 复制后核对不符(文件 %3 行,服务器 %4 行),服务器没有改动</source>
        <translation>The table %2 on the server %1 did not match after copying (file %3 rows, server %4 rows); the server was not changed</translation>
    </message>
    <message>
        <source>只有管理员角色(%1 的成员)才能恢复服务器 %2 上的数据;登录角色 %3 不是管理员。服务器没有改动</source>
        <translation>Only an administrator&apos;s role (a member of %1) may restore the data on the server %2; the login role %3 is not an administrator. The server was not changed</translation>
    </message>
    <message>
        <source>没有连接数据库服务器</source>
        <translation>Not connected to a database server</translation>
    </message>
</context>
<context>
    <name>velmora::NameListEditor</name>
    <message>
        <source>编辑名单</source>
        <translation>Edit names</translation>
    </message>
    <message>
        <source>添加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>删除(&amp;S)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>修改(&amp;M)</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>上移(&amp;U)</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>下移(&amp;D)</source>
        <translation>&amp;Down</translation>
    </message>
    <message>
        <source>关闭(&amp;E)</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>输入姓名</source>
        <translation>Enter a name</translation>
    </message>
    <message>
        <source>是否删除 </source>
        <translation>Delete </translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>修改名字</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>velmora::OverviewModel</name>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>合计:</source>
        <translation>Total: </translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>(天数)</source>
        <translation> (days)</translation>
    </message>
    <message>
        <source>月休剩余</source>
        <translation>Rest days left</translation>
    </message>
    <message>
        <source>本月还剩的月休天数(按工资设置中的月休)</source>
        <translation>Monthly rest days left this month (from the rest days in the pay settings)</translation>
    </message>
</context>
<context>
    <name>velmora::OverviewWindow</name>
    <message>
        <source>按姓名筛选</source>
        <translation>Filter by name</translation>
    </message>
    <message>
        <source>打印(&amp;P)</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>月份:</source>
        <translation>Month:</translation>
    </message>
    <message>
        <source>姓名:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>全员月表 - </source>
        <translation>Month overview - </translation>
    </message>
    <message>
        <source>导出(&amp;X)</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>全员月表_%1年%2月</source>
        <translation>Month overview_%1-%2</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>全员月表 %1</source>
        <translation>Overview %1</translation>
    </message>
    <message>
        <source>  姓名含“%1”</source>
        <translation>  names with &quot;%1&quot;</translation>
    </message>
    <message>
        <source>  打印于 %1</source>
        <translation>  printed %1</translation>
    </message>
    <message>
        <source>  姓名:%1</source>
        <translation>  names: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>  导出于 %1</source>
        <translation>  exported %1</translation>
    </message>
</context>
<context>
    <name>velmora::PaySettingsWindow</name>
    <message>
        <source>工资设置</source>
        <translation>Pay settings</translation>
    </message>
    <message>
        <source>月工资</source>
        <translation>Monthly wage</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>起始月份</source>
        <translation>From month</translation>
    </message>
    <message>
        <source>月工资(元)</source>
        <translation>Wage (yuan)</translation>
    </message>
    <message>
        <source>从(YYYY-MM)</source>
        <translation>From (YYYY-MM)</translation>
    </message>
    <message>
        <source>例如 5000 或 4850.50</source>
        <translation>e.g. 5000 or 4850.50</translation>
    </message>
    <message>
        <source>保存工资</source>
        <translation>Save wage</translation>
    </message>
    <message>
        <source>删除选中的工资</source>
        <translation>Delete selected</translation>
    </message>
    <message>
        <source>考勤规则(每出现一天)</source>
        <translation>Attendance rules (per day)</translation>
    </message>
    <message>
        <source>日工资的天数</source>
        <translation>Days of pay</translation>
    </message>
    <message>
        <source>另加金额(元)</source>
        <translation>Extra (yuan)</translation>
    </message>
    <message>
        <source>每月计薪天数</source>
        <translation>Paid days</translation>
    </message>
    <message>
        <source>保存规则</source>
        <translation>Save rules</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>请先在名单中添加人员</source>
        <translation>First add a person to the name list.</translation>
    </message>
    <message>
        <source>起始月份应写成 YYYY-MM,例如 2026-05</source>
        <translation>Write the start month as YYYY-MM, e.g. 2026-05.</translation>
    </message>
    <message>
        <source>月工资应为不带符号的元数,最多两位小数,不超过 10000000,例如 5000 或 4850.50</source>
        <translation>The monthly wage is an amount in yuan without a sign, with at most two decimals and at most 10000000, e.g. 5000 or 4850.50.</translation>
    </message>
    <message>
        <source>工资无法写入数据库</source>
        <translation>The wage could not be written to the database.</translation>
    </message>
    <message>
        <source>删除 %1 从 %2 起的工资?</source>
        <translation>Delete the wage of %1 from %2?</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>工资无法从数据库删除</source>
        <translation>The wage could not be deleted from the database.</translation>
    </message>
    <message>
        <source>“%1”的规则不对:天数和金额应为数字,可带正负号,最多两位小数(例如 -1、1.5、-20)</source>
        <translation>The rule of &quot;%1&quot; is wrong: days and amounts are numbers, signed or not, with at most two decimals (e.g. -1, 1.5, -20).</translation>
    </message>
    <message>
        <source>每月计薪天数应在 1 到 31 之间,最多两位小数,例如 21.75 或 26</source>
        <translation>Paid days per month must be between 1 and 31 with at most two decimals, e.g. 21.75 or 26.</translation>
    </message>
    <message>
        <source>规则无法写入数据库</source>
        <translation>The rules could not be written to the database.</translation>
    </message>
    <message>
        <source>月休</source>
        <translation>Rest days</translation>
    </message>
    <message>
        <source>每月月休(天)</source>
        <translation>Rest days/month</translation>
    </message>
    <message>
        <source>例如 4;空着表示不计月休</source>
        <translation>e.g. 4; empty for none</translation>
    </message>
    <message>
        <source>算作月休的状态</source>
        <translation>Rest status</translation>
    </message>
    <message>
        <source>未休月休每天</source>
        <translation>Unused rest day</translation>
    </message>
    <message>
        <source>天日工资</source>
        <translation>× daily pay</translation>
    </message>
    <message>
        <source>%1 天(%2)</source>
        <translation>%1 days (%2)</translation>
    </message>
    <message>
        <source>每月月休应为 0 到 31 的整数,例如 4;不计月休时空着</source>
        <translation>Rest days a month must be a whole number from 0 to 31, e.g. 4; leave it empty for none</translation>
    </message>
    <message>
        <source>未休月休每天的计酬应为 0 到 10 天日工资,最多两位小数,例如 1 或 1.5</source>
        <translation>The pay of an unused rest day must be 0 to 10 days of daily pay, at most two decimals, e.g. 1 or 1.5</translation>
    </message>
    <message>
        <source>日工资 = 月工资 ÷ 计薪天数,四舍五入到分</source>
        <translation>Daily pay = wage ÷ paid days, to the fen</translation>
    </message>
</context>
<context>
    <name>velmora::PayStatementWindow</name>
    <message>
        <source> - 工资单</source>
        <translation> - Pay statement</translation>
    </message>
    <message>
        <source>上个月</source>
        <translation>&lt; Previous</translation>
    </message>
    <message>
        <source>下个月</source>
        <translation>Next &gt;</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>_工资单</source>
        <translation>_pay</translation>
    </message>
    <message>
        <source>导出工资单</source>
        <translation>Export pay statement</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>velmora::PgConnection</name>
    <message>
        <source>(无法解析的连接串)</source>
        <translation>(a connection string that does not parse)</translation>
    </message>
    <message>
        <source>图例(考勤状态的颜色和文字)</source>
        <translation>the legend (the statuses&apos; colours and texts)</translation>
    </message>
    <message>
        <source>管理员密码</source>
        <translation>the administrator password</translation>
    </message>
    <message>
        <source>工资规则和工资</source>
        <translation>the pay rules and wages</translation>
    </message>
    <message>
        <source>节假日</source>
        <translation>the holidays</translation>
    </message>
    <message>
        <source>欢迎词和程序设置</source>
        <translation>the welcome text and program settings</translation>
    </message>
    <message>
        <source>考勤记录</source>
        <translation>attendance records</translation>
    </message>
    <message>
        <source>人员名单</source>
        <translation>the roster</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>无法连接数据库服务器 %1:%2</source>
        <translation>Cannot connect to the database server %1: %2</translation>
    </message>
    <message>
        <source>与数据库服务器 %1 的连接断开了:%2</source>
        <translation>The connection to the database server %1 dropped: %2</translation>
    </message>
    <message>
        <source>只有管理员可以这样做,没有执行。</source>
        <translation>Only an administrator may do this; it was not done.</translation>
    </message>
    <message>
        <source>只有管理员可以修改%1,这次修改没有保存。</source>
        <translation>Only an administrator may change %1; this change was not saved.</translation>
    </message>
    <message>
        <source>数据库服务器 %1 出错:%2</source>
        <translation>The database server %1 reported an error: %2</translation>
    </message>
    <message>
        <source>没有连接数据库服务器 %1</source>
        <translation>Not connected to the database server %1</translation>
    </message>
    <message>
        <source>语句有 %1 个待填的值,给了 %2 个</source>
        <translation>The statement has %1 values to fill but %2 were given</translation>
    </message>
    <message>
        <source>数据库 %1 里已经有 Velmora 的表,没有改动</source>
        <translation>The database %1 already holds Velmora tables; nothing was changed</translation>
    </message>
    <message>
        <source>无法在 %1 上建立 Velmora 的表,没有改动:%2</source>
        <translation>Cannot make Velmora&apos;s tables on %1; nothing was changed: %2</translation>
    </message>
    <message>
        <source>已在 %1 上建好 Velmora 的表和角色 %2、%3</source>
        <translation>Made Velmora&apos;s tables and the roles %2 and %3 on %1</translation>
    </message>
    <message>
        <source>数据库服务器 %1 上的这次修改已撤销:其中一条语句失败了</source>
        <translation>This change on the database server %1 was undone: one of its statements failed</translation>
    </message>
    <message>
        <source>服务器没有应答</source>
        <translation>the server did not answer</translation>
    </message>
    <message>
        <source>连接已建立,但程序正在保存,稍后再换用</source>
        <translation>connected, but a save is under way; the connection is taken into use later</translation>
    </message>
</context>
<context>
    <name>velmora::QtDialogs</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>velmora::StatisticsWindow</name>
    <message>
        <source> - 统计信息</source>
        <translation> - Report</translation>
    </message>
    <message>
        <source>全员月表</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>指定时间段</source>
        <translation>Date range</translation>
    </message>
    <message>
        <source>本月</source>
        <translation>This month</translation>
    </message>
    <message>
        <source>上月</source>
        <translation>Last month</translation>
    </message>
    <message>
        <source>本周</source>
        <translation>This week</translation>
    </message>
    <message>
        <source>上周</source>
        <translation>Last week</translation>
    </message>
    <message>
        <source>最近7天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>最近30天</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>所有记录</source>
        <translation>All records</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>请选择月份</source>
        <translation>Month:</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>请选择日期范围</source>
        <translation>Date range:</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>结束日期不能大于开始日期</source>
        <translation>The start date cannot be later than the end date.</translation>
    </message>
    <message>
        <source>报表无法读取:
</source>
        <translation>The report could not be read:
</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>BMP位图(*.bmp)</source>
        <translation>BMP picture (*.bmp)</translation>
    </message>
    <message>
        <source>截图无法保存到文件:
</source>
        <translation>The picture could not be saved to the file:
</translation>
    </message>
    <message>
        <source>_所有记录</source>
        <translation>_all_records</translation>
    </message>
</context>
<context>
    <name>velmora::WelcomePanel</name>
    <message>
        <source>欢迎界面设置</source>
        <translation>Welcome settings</translation>
    </message>
    <message>
        <source>单机版</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>编辑保姆姓名</source>
        <translation>Edit names</translation>
    </message>
    <message>
        <source>设置登陆密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>节假日设置</source>
        <translation>Holidays</translation>
    </message>
    <message>
        <source>软件使用帮助</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>访问软件主页</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>查看更多软件</source>
        <translation>More apps</translation>
    </message>
    <message>
        <source>备份与恢复</source>
        <translation>Backups</translation>
    </message>
</context>
<context>
    <name>velmora::WelcomeSettingsWindow</name>
    <message>
        <source>欢迎界面设置</source>
        <translation>Welcome settings</translation>
    </message>
    <message>
        <source>欢迎界面联系方式</source>
        <translation>Welcome text</translation>
    </message>
    <message>
        <source>(通过自定义设置,让软件打开后显示您公司的信息)</source>
        <translation>(your company&apos;s details, shown at start)</translation>
    </message>
    <message>
        <source>欢迎界面其他信息</source>
        <translation>Welcome links</translation>
    </message>
    <message>
        <source>软件使用帮助</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>访问软件主页</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>查看更多软件</source>
        <translation>More software</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>取消(&amp;E)</source>
        <translation>Canc&amp;el</translation>
    </message>
    <message>
        <source>是否确认退出设置?</source>
        <translation>Leave without saving?</translation>
    </message>
    <message>
        <source>询问</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>下次启动程序时生效</source>
        <translation>Takes effect the next time the program starts</translation>
    </message>
    <message>
        <source>界面语言没有保存:设置文件 Velmora.ini 不能写入。</source>
        <translation>The language was not saved: the settings file Velmora.ini cannot be written.</translation>
    </message>
    <message>
        <source>界面语言将在下次启动程序时改变。</source>
        <translation>The language will change the next time the program starts.</translation>
    </message>
</context>
</TS>
