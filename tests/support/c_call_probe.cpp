// The C call probe (see c_call_probe.h), in 32-bit x86 assembly.
#include "support/c_call_probe.h"

#ifdef VRXTEST_HAS_C_CALL_PROBE
// The probe keeps the stack pointer before the call in callee-saved %edi and
// restores the whole frame from %ebp, so a callee that pops too much or too
// little cannot upset its caller here.
__asm__(
    ".text\n"
    ".globl _vrxtest_c_call_probe\n"
    ".p2align 4\n"
    "_vrxtest_c_call_probe:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 8(%ebp), %ebx\n"   // fn
    "  movl 12(%ebp), %esi\n"  // args
    "  movl 16(%ebp), %ecx\n"  // count
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  pushl -4(%esi,%ecx,4)\n"
    "  decl %ecx\n"
    "  jmp 1b\n"
    "2:\n"
    "  movl %esp, %edi\n"
    "  call *%ebx\n"
    "  movl 20(%ebp), %edx\n"  // result
    "  movl %eax, (%edx)\n"
    "  movl %esp, %eax\n"
    "  subl %edi, %eax\n"  // bytes the callee popped
    "  leal -12(%ebp), %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");
#endif
