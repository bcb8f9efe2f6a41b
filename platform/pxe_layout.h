// The byte layouts of the PXE firmware as the boot menu's PXE access and the
// host's firmware both see them: the API opcodes and status words, the "!PXE"
// structure, the GET_CACHED_INFO and TFTP_READ_FILE parameter blocks, and
// the fields of the cached BOOTP/DHCP reply. Offsets are bytes from the start
// of the block; numbers are little-endian (platform/byte_order.h), addresses
// and ports of the reply and of the TFTP block in network order.
#pragma once

#include <cstdint>

// API opcodes (the first stack word of the far call).
constexpr uint16_t kPxeGetCachedInfo = 0x0071;
constexpr uint16_t kPxeTftpReadFile = 0x0023;

// Status words (offset 0 of every parameter block).
constexpr uint16_t kPxeStatusSuccess = 0x0000;
constexpr uint16_t kPxeStatusFailure = 0x0001;
constexpr uint16_t kPxeStatusUnsupported = 0x0003;
constexpr uint16_t kPxeStatusTftpOpenTimeout = 0x0032;
constexpr uint16_t kPxeStatusTftpCannotConnect = 0x0038;
constexpr uint16_t kPxeStatusTftpTooLarge = 0x003A;
constexpr uint16_t kPxeStatusTftpFileNotFound = 0x003B;
constexpr uint16_t kPxeStatusTftpAccessViolation = 0x003C;

// The "!PXE" structure: the signature, its length (all its bytes sum to 0
// through the checksum byte), the real-mode entry point.
constexpr uint32_t kPxeSignature = 0x45585021u; // "!PXE" as a little-endian 32-bit word
constexpr uint32_t kPxeStructLength = 4;
constexpr uint32_t kPxeStructChecksum = 5;
constexpr uint32_t kPxeStructEntryOffset = 16;
constexpr uint32_t kPxeStructEntrySegment = 18;

// The GET_CACHED_INFO parameter block.
constexpr uint32_t kCachedInfoSize = 12;
constexpr uint32_t kCachedInfoPacketType = 2;
constexpr uint32_t kCachedInfoBufferSize = 4;
constexpr uint32_t kCachedInfoBufferOffset = 6;
constexpr uint32_t kCachedInfoBufferSegment = 8;
constexpr uint32_t kCachedInfoBufferLimit = 10;
constexpr uint16_t kPacketTypeDhcpAck = 2;
constexpr uint16_t kPacketTypeCachedReply = 3;

// The TFTP_READ_FILE parameter block.
constexpr uint32_t kTftpBlockSize = 158;
constexpr uint32_t kTftpFileName = 2;
constexpr uint32_t kTftpFileNameSize = 128;
constexpr uint32_t kTftpBufferSize = 130;
constexpr uint32_t kTftpBuffer = 134;
constexpr uint32_t kTftpServer = 138;
constexpr uint32_t kTftpGateway = 142;
constexpr uint32_t kTftpMulticast = 146;
constexpr uint32_t kTftpClientPort = 150;
constexpr uint32_t kTftpServerPort = 152;
constexpr uint32_t kTftpOpenTimeOut = 154;
constexpr uint32_t kTftpReopenDelay = 156;

// The cached BOOTP/DHCP reply: the part of the packet that is kept, where its
// fields are and where its options begin (after the magic cookie).
constexpr uint32_t kPxeReplySize = 552;
constexpr uint32_t kBootpOperation = 0;
constexpr uint32_t kBootpHardwareType = 1;
constexpr uint32_t kBootpHardwareLength = 2;
constexpr uint32_t kBootpTransactionId = 4;
constexpr uint32_t kBootpServerAddress = 20;
constexpr uint32_t kBootpGatewayAddress = 24;
constexpr uint32_t kBootpClientHardwareAddress = 28;
constexpr uint32_t kDhcpMagicCookie = 236;
constexpr uint32_t kDhcpOptionsOffset = 240;
