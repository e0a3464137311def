// Classes and instances: defining a class, making an instance, reading and writing slots by
// name. Slots are found in the class's own slot list only; the superclass list is kept.
#include <cstring>
#include <string>

#include "script/class_system.h"
#include "script/eval.h"
#include "script/ghash.h"
#include "script/scm_ctx.h"

namespace {

scm_class_rec* class_rec(scm_cell* klass)
{
    return static_cast<scm_class_rec*>(klass->ptr);
}

scm_instance_rec* instance_rec(scm_cell* instance)
{
    return static_cast<scm_instance_rec*>(instance->ptr);
}

// A slot setter that stores integers only. Its message has no value in it, because op_slot_set
// reports the refused value as the irritant.
bool integer_only(scm_ctx* ctx, scm_cell* value)
{
    if (scm_is(value, SCM_T_INTEGER))
        return true;
    scm_set_msg(ctx, u"exact integer required, but got");
    return false;
}

scm_cell* make_class(scm_ctx* ctx, const WCHAR* name, scm_cell* supers, scm_cell* slots,
                     scm_slot_setter setter)
{
    // The new class cell may trigger a collection before the record refers to these two lists. The
    // name must likewise stay valid until it is copied below; op_define_class has its string in
    // ctx->args.
    scm_root g1(ctx, &supers);
    scm_root g2(ctx, &slots);
    const std::size_t length = std::char_traits<char16_t>::length(name);
    scm_cell* c = mk_atom_cell(ctx, SCM_T_CLASS, 0);
    auto* rec =
        static_cast<scm_class_rec*>(scm_alloc(ctx, sizeof(scm_class_rec) + sizeof(WCHAR) * length));
    rec->supers = supers;
    rec->slot_list = slots;
    rec->setter = setter;
    // slots must be a proper list, since a negative length would end up as the slot count. The "L"
    // check in op_define_class ensures this for scripts.
    rec->slot_count = scm_list_length(ctx, slots);
    std::memcpy(rec->name, name, sizeof(WCHAR) * (length + 1));
    c->ptr = rec;
    return c;
}

// Position of the slot in the instance's class's slot list; -1 with the message set.
int slot_index(scm_ctx* ctx, scm_cell* instance, scm_cell* name)
{
    int index = 0;
    for (scm_cell* p = class_rec(instance_rec(instance)->klass)->slot_list; scm_is_pair(p);
         p = p->cdr, ++index)
        if (p->car == name)
            return index;
    scm_set_msg(ctx, u"slot-ref: object doesn't have such slot:");
    return -1;
}

// One predefined class. Unused entries at the end of slots are null, as with <sys-stat>, which
// fills 4 of the 9.
struct BuiltinClass {
    const WCHAR* name;
    const WCHAR* slots[9];
};
// The order of the names fixes each slot's position in an instance's values: sec is 0 and isdst is
// 8.
const BuiltinClass kBuiltinClasses[] = {
    {u"<sys-tm>", {u"sec", u"min", u"hour", u"mday", u"mon", u"year", u"wday", u"yday", u"isdst"}},
    {u"<sys-stat>", {u"size", u"atime", u"mtime", u"ctime"}},
};

} // namespace

void scm_init_classes(scm_ctx* ctx)
{
    for (const BuiltinClass& row : kBuiltinClasses) {
        scm_cell* slots = ctx->NIL;
        scm_root guard(ctx, &slots);
        // Runs backwards because scm_cons adds at the front, which leaves the list in the table's
        // order.
        for (int i = static_cast<int>(std::size(row.slots)) - 1; i >= 0; --i)
            if (row.slots[i] != nullptr)
                slots = scm_cons(ctx, mk_symbol(ctx, row.slots[i]), slots);
        // Passing integer_only makes scripts unable to store anything but integers in the slots of
        // these two classes.
        scm_cell* klass = make_class(ctx, row.name, ctx->NIL, slots, integer_only);
        scm_root class_guard(ctx, &klass);
        scm_define(ctx, ctx->global_env, mk_symbol(ctx, row.name), klass);
    }
}

scm_cell* scm_find_class(scm_ctx* ctx, const WCHAR* name)
{
    // Looks the name up afresh each time, so a global that has since been bound to something other
    // than a class ends in the fatal error. As scm_fatal does not return, the line after it sees
    // only a class.
    scm_cell** slot = scm_lookup(ctx, ctx->global_env, mk_symbol(ctx, name));
    if (slot == nullptr || *slot == nullptr || !scm_is(*slot, SCM_T_CLASS))
        scm_fatal(ctx, u"class not found");
    return *slot;
}

scm_cell* scm_make_instance(scm_ctx* ctx, scm_cell* klass)
{
    scm_root guard(ctx, &klass);
    const int count = class_rec(klass)->slot_count;
    scm_cell* c = mk_atom_cell(ctx, SCM_T_INSTANCE, 0);
    auto* rec = static_cast<scm_instance_rec*>(scm_alloc(
        ctx, sizeof(scm_instance_rec) + sizeof(scm_cell*) * static_cast<std::size_t>(count)));
    rec->klass = klass;
    rec->slot_count = count;
    // Fills every value before the record is attached to the cell, so no reader meets an unset
    // slot.
    for (int i = 0; i < count; ++i)
        rec->values[i] = ctx->UNDEF;
    c->ptr = rec;
    return c;
}

scm_cell* op_define_class(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "SLL", argv, &n))
        return ctx->T;
    // Binds no name: the class is merely returned. A null setter means that its slots take any
    // value.
    return scm_return(ctx, make_class(ctx, scm_str(argv[0]), argv[1], argv[2], nullptr));
}

scm_cell* op_make(scm_ctx* ctx)
{
    scm_cell* argv[1];
    int n = 0;
    if (!scm_op_args(ctx, 1, 1, "k", argv, &n))
        return ctx->T;
    return scm_return(ctx, scm_make_instance(ctx, argv[0]));
}

scm_cell* op_slot_ref(scm_ctx* ctx)
{
    scm_cell* argv[2];
    int n = 0;
    if (!scm_op_args(ctx, 2, 2, "bY", argv, &n))
        return ctx->T;
    const int index = slot_index(ctx, argv[0], argv[1]);
    if (index < 0)
        return scm_error_msgbuf(ctx, argv[1]);
    return scm_return(ctx, instance_rec(argv[0])->values[index]);
}

scm_cell* op_slot_set(scm_ctx* ctx)
{
    scm_cell* argv[3];
    int n = 0;
    if (!scm_op_args(ctx, 3, 3, "bYA", argv, &n))
        return ctx->T;
    const int index = slot_index(ctx, argv[0], argv[1]);
    if (index < 0)
        return scm_error_msgbuf(ctx, argv[2]);
    scm_instance_rec* rec = instance_rec(argv[0]);
    // The setter decides before anything is stored, so a refused value leaves the slot as it was.
    // Storing a string in sec of a <sys-tm> instance, for example, ends in the error op with that
    // string as irritant.
    scm_slot_setter setter = class_rec(rec->klass)->setter;
    if (setter != nullptr && !setter(ctx, argv[2]))
        return scm_error_msgbuf(ctx, argv[2]);
    rec->values[index] = argv[2];
    return scm_return(ctx, ctx->UNDEF);
}
