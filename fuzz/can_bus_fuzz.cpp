// What the virtual CAN bus reads of a client: the words of one message between "<" and ">".
//
// Input: the body of one message, as a client may send it. A message read as "send" holds a
// frame the bus can carry (up to 8 bytes, an identifier of 11 or 29 bits), written back in the
// "send" form it reads the same frame again, and goes out as a "frame"/"rtr" message; a
// refused one is answered with a text that cannot end the "< error ... >" around it.

#include "fuzz_support.h"
#include "virtual_gateway/can_bus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    const CanBusCommand command = parseCanBusCommand(body);
    if (command.kind == CanBusCommand::Kind::Error) {
        FUZZ_EXPECT(!command.text.contains(QLatin1Char('<')) &&
                        !command.text.contains(QLatin1Char('>')),
                    "an error text holds < or >");
        return 0;
    }
    if (command.kind != CanBusCommand::Kind::Send)
        return 0;

    const CanFrame &frame = command.frame;
    FUZZ_EXPECT(frame.data.size() <= 8, "a frame of more than 8 bytes");
    FUZZ_EXPECT(frame.id <= (frame.extended ? 0x1FFFFFFFu : 0x7FFu), "an identifier too large");

    QByteArray send = "send " +
                      QByteArray::number(frame.id, 16).rightJustified(frame.extended ? 8 : 3, '0') +
                      ' ' + QByteArray::number(frame.data.size(), 16);
    if (frame.remote)
        send += " R";
    else
        for (char byte : frame.data)
            send += ' ' + QByteArray::number(uchar(byte), 16);
    const CanBusCommand again = parseCanBusCommand(send);
    FUZZ_EXPECT(again.kind == CanBusCommand::Kind::Send && again.frame == frame,
                "the frame written back reads differently");

    const QByteArray message = canBusFrameMessage(frame, 1718000000250000);
    FUZZ_EXPECT(message.startsWith(frame.remote ? "< rtr " : "< frame ") &&
                    message.endsWith(" >\n") && message.count('<') == 1 && message.count('>') == 1,
                "the frame message is not one message and its line break");
    return 0;
}
