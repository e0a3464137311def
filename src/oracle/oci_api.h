// The call table of the client library: one function pointer per entry point, resolved by name
// at run time into g_oci_api by oci_load_library (oci_loader.h). Nothing links the client.
// Written on the UI thread during start-up; read-only for every thread afterwards.
#pragma once

#include "oracle/oci_abi.h"

// Entry points whose prototypes the layer does not use yet are kept untyped.
using oci_proc = void*;

struct oci_api {
    // environment
    decltype(&::OCIEnvCreate) OCIEnvCreate;
    decltype(&::OCIInitialize) OCIInitialize;
    decltype(&::OCIEnvInit) OCIEnvInit;
    // core OCI8
    decltype(&::OCINlsGetInfo) OCINlsGetInfo;
    decltype(&::OCIServerRelease) OCIServerRelease;
    decltype(&::OCIHandleAlloc) OCIHandleAlloc;
    decltype(&::OCIHandleFree) OCIHandleFree;
    decltype(&::OCIServerAttach) OCIServerAttach;
    decltype(&::OCIServerDetach) OCIServerDetach;
    decltype(&::OCISessionBegin) OCISessionBegin;
    decltype(&::OCISessionEnd) OCISessionEnd;
    decltype(&::OCIAttrSet) OCIAttrSet;
    decltype(&::OCIAttrGet) OCIAttrGet;
    decltype(&::OCIErrorGet) OCIErrorGet;
    decltype(&::OCIStmtPrepare) OCIStmtPrepare;
    decltype(&::OCIStmtExecute) OCIStmtExecute;
    decltype(&::OCIDefineByPos) OCIDefineByPos;
    decltype(&::OCIDefineArrayOfStruct) OCIDefineArrayOfStruct;
    decltype(&::OCIParamGet) OCIParamGet;
    decltype(&::OCIStmtFetch) OCIStmtFetch;
    decltype(&::OCIBindByName) OCIBindByName;
    decltype(&::OCIBreak) OCIBreak;
    decltype(&::OCIReset) OCIReset;
    decltype(&::OCIDescriptorAlloc) OCIDescriptorAlloc;
    decltype(&::OCIDescriptorFree) OCIDescriptorFree;
    decltype(&::OCILobAssign) OCILobAssign;
    decltype(&::OCILobIsTemporary) OCILobIsTemporary;
    decltype(&::OCILobLocatorAssign) OCILobLocatorAssign;
    decltype(&::OCILobOpen) OCILobOpen;
    decltype(&::OCILobClose) OCILobClose;
    decltype(&::OCILobGetLength) OCILobGetLength;
    decltype(&::OCILobRead) OCILobRead;
    decltype(&::OCILobWrite) OCILobWrite;
    decltype(&::OCILobCharSetForm) OCILobCharSetForm;
    decltype(&::OCILobCharSetId) OCILobCharSetId;
    decltype(&::OCILobTrim) OCILobTrim;
    decltype(&::OCILobFileGetName) OCILobFileGetName;
    decltype(&::OCITransCommit) OCITransCommit;
    decltype(&::OCITransRollback) OCITransRollback;
    decltype(&::OCISvcCtxToLda) OCISvcCtxToLda;
    decltype(&::OCILdaToSvcCtx) OCILdaToSvcCtx;
    // object
    oci_proc OCIDescribeAny;
    oci_proc OCINumberToReal;
    oci_proc OCIStringPtr;
    oci_proc OCINumberToText;
    oci_proc OCIRawPtr;
    oci_proc OCIRawSize;
    oci_proc OCIDateToText;
    oci_proc OCIDateTimeToText;
    oci_proc OCITypeByRef;
    oci_proc OCIDefineObject;
    oci_proc OCIObjectPin;
    oci_proc OCIObjectGetInd;
    oci_proc OCIObjectGetAttr;
    oci_proc OCIObjectNew;
    oci_proc OCIObjectGetTypeRef;
    oci_proc OCIObjectFree;
    oci_proc OCIIterCreate;
    oci_proc OCIIterNext;
    oci_proc OCIIterDelete;
    oci_proc OCICollSize;
    oci_proc OCITableFirst;
    oci_proc OCITableNext;
    oci_proc OCICollGetElem;
    oci_proc OCIRefToHex;
    oci_proc OCIRefHexSize;
    // OCI7
    decltype(&::obreak) obreak;
    decltype(&::oclose) oclose;
    decltype(&::ocom) ocom;
    decltype(&::odescr) odescr;
    decltype(&::oerhms) oerhms;
    decltype(&::oexec) oexec;
    decltype(&::oexfet) oexfet;
    decltype(&::oexn) oexn;
    decltype(&::ofen) ofen;
    decltype(&::olog) olog;
    decltype(&::ologof) ologof;
    decltype(&::oopen) oopen;
    decltype(&::oparse) oparse;
    decltype(&::orol) orol;
    decltype(&::onbset) onbset;
    decltype(&::onbclr) onbclr;
    decltype(&::obndra) obndra;
    decltype(&::odefin) odefin;
    // outside the sets: the client's version where the platform has no version resource
    decltype(&::OCIClientVersion) OCIClientVersion;
};

extern oci_api g_oci_api;
