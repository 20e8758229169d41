#include "updates/HttpStatusTexts.h"

#include <QHash>

namespace {

const QHash<int, QString> &texts()
{
    static const QHash<int, QString> table{
        {100, QStringLiteral("客户必须继续发出请求")},
        {101, QStringLiteral("客户要求服务器根据请求转换HTTP协议版本")},
        {200, QStringLiteral("交易成功")},
        {201, QStringLiteral("提示知道新文件的URL")},
        {202, QStringLiteral("接受和处理?但处理未完成")},
        {203, QStringLiteral("返回信息不确定或不完整")},
        {204, QStringLiteral("请求收到，但返回信息为空")},
        {205, QStringLiteral("服务器完成了请求，用户代理必须复位当前已经浏览过的文件")},
        {206, QStringLiteral("服务器已经完成了部分用户的GET请求")},
        {300, QStringLiteral("请求的资源可在多处得到")},
        {301, QStringLiteral("删除请求数据")},
        {302, QStringLiteral("在其他地址发现了请求数据")},
        {303, QStringLiteral("建议客户访问其他URL或访问方式")},
        {304, QStringLiteral("客户端已经执行了GET，但文件未变化")},
        {305, QStringLiteral("请求的资源必须从服务器指定的地址得到")},
        {306, QStringLiteral("前一版本HTTP中使用的代码，现行版本中不再使用")},
        {307, QStringLiteral("申明请求的资源临时性删除")},
        {400, QStringLiteral("错误请求，如语法错误")},
        {401, QStringLiteral("请求授权失败")},
        {402, QStringLiteral("保留有效ChargeTo头响应")},
        {403, QStringLiteral("请求不允许")},
        {404, QStringLiteral("没有发现文件?查询或URl")},
        {405, QStringLiteral("用户在Request -Line字段定义的方法不允许")},
        {406, QStringLiteral("根据用户发送的Accept拖，请求资源不可访问")},
        {407, QStringLiteral("类似401，用户必须首先在代理服务器上得到授权")},
        {408, QStringLiteral("客户端没有在用户指定的饿时间内完成请求")},
        {409, QStringLiteral("对当前资源状态，请求不能完成")},
        {410, QStringLiteral("服务器上不再有此资源且无进一步的参考地址")},
        {411, QStringLiteral("服务器拒绝用户定义的Content -Length属性请求")},
        {412, QStringLiteral("一个或多个请求头字段在当前请求中错误")},
        {413, QStringLiteral("请求的资源大于服务器允许的大小")},
        {414, QStringLiteral("请求的资源URL长于服务器允许的长度")},
        {415, QStringLiteral("请求资源不支持请求项目格式")},
        {416, QStringLiteral(
                  "请求中包含Range请求头字段，在当前请求资源范围内没有range指示值，请求也不包含If-Range请求头字段")},
        {417,
         QStringLiteral("服务器不满足请求Expect头字段指定的期望值，如果是代理服务器，可能是下一级服务器不能满足请求")},
        {500, QStringLiteral("服务器产生内部错误")},
        {501, QStringLiteral("服务器不支持请求的函数")},
        {502, QStringLiteral("服务器暂时不可用，有时是为了防止发生系统过载")},
        {503, QStringLiteral("服务器过载或暂停维修")},
        {504, QStringLiteral("关口过载，服务器使用另一个关口或服务来响应用户，等待时间设定值较长")},
        {505, QStringLiteral("服务器不支持或拒绝支请求头中指定的HTTP版本")},
    };
    return table;
}

} // namespace

QString HttpStatusText(int code)
{
    return texts().value(code);
}
